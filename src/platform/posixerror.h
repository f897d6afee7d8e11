// POSIX only: an errno as the I/O code the layers above see (never the raw number, whose
// values collide with the table's).
#pragma once

namespace platform::os {

int MapError(int error);

}  // namespace platform::os
