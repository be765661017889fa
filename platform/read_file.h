#pragma once
// Reading a whole file the game was pointed at (a scene, the settings, a script, the save) so
// that no file can stop or swamp it: the open never blocks (a FIFO or a device with no writer
// would wait forever), anything but a regular file is refused, and the size is capped while
// reading, not trusted from a stat, since /dev/zero and growing files report nothing useful.
//
// Nothing here throws or logs.

#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

struct FileRead {
  enum class Status {
    Ok,
    Missing,     // no such file
    NotRegular,  // a folder, FIFO, socket or device: refused unread
    TooLarge,    // more than the cap; `bytes` is left empty
    Failed,      // any other error, in `error`
  };
  Status status = Status::Ok;
  int error = 0;  // the errno for Missing and Failed
};

// Reads `file` whole into `bytes` (emptied first), at most `maxBytes` of it.
FileRead readRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                         std::string& bytes);

// What went wrong, worded to follow the file's name ("... is not a regular file"); empty for Ok.
std::string describe(const FileRead& read, std::size_t maxBytes);

}  // namespace platform
