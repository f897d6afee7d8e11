// The four questions of one cycle, asked on standard output and answered on standard input.
#pragma once

#include "touslesorganes/etudie.h"

namespace touslesorganes {

// Writes each question with its menu, reads one answer line per question, replaces an
// answer outside its set by the question's fixed value and echoes the first three answers.
choix PoserQuestions();

}  // namespace touslesorganes
