#pragma once
#include "../posix_stand_ins.h"
