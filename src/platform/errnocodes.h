// What the OS layers of the systems that report errno (POSIX, the web page's file system)
// share. errno values are mapped onto the table's codes, which are Windows error numbers, so
// that a raw errno, whose numbers collide with the table's, never shows.
#pragma once

#include "platform/os.h"

namespace platform::os {

// The I/O code for the errno values both systems report; any other is a device not functioning.
int MapErrno(int error);

// POSIX only: every errno the POSIX layers meet, those of disks, pipes and locks included.
int MapError(int error);

// A file just opened as `fd`: handed out through `handle` when its checks found nothing
// (`error` 0), closed again otherwise. Returns `error`.
int HandOutOrClose(int fd, int error, FileHandle& handle);

}  // namespace platform::os
