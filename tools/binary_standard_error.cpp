// Linked into the query driver on Windows: the C run-time opens standard error in
// text mode, which would turn the LF ending its failure line into CR LF. Standard input and
// output never pass through the C run-time (the text files use the Win32 handles).
#include <fcntl.h>
#include <io.h>
#include <cstdio>

namespace {

const int kBinaryStandardError = ::_setmode(::_fileno(stderr), _O_BINARY);

}  // namespace
