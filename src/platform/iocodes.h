// The I/O codes, named once. They are Windows error numbers, the table's own codes of the text
// files among them; the OS layers report these and nothing else.
#pragma once

namespace platform::iocode {

// The codes with a French message of their own.
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kReadPastEnd = 100;
inline constexpr int kDiskFull = 101;
inline constexpr int kInvalidNumber = 106;

// The text files' own misuses.
inline constexpr int kNotAssigned = 102;
inline constexpr int kNotOpen = 103;
inline constexpr int kNotOpenForInput = 104;
inline constexpr int kNotOpenForOutput = 105;

// Windows error numbers that the POSIX layer maps its errors onto.
inline constexpr int kInvalidHandle = 6;
inline constexpr int kNotEnoughMemory = 8;
inline constexpr int kWriteProtected = 19;
inline constexpr int kDeviceNotFunctioning = 31;
inline constexpr int kSharingViolation = 32;
inline constexpr int kInvalidParameter = 87;
inline constexpr int kFileTooLarge = 223;
inline constexpr int kPipeClosing = 232;
inline constexpr int kDeviceError = 1117;

}  // namespace platform::iocode
