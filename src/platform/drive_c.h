// Drive C: the directory that stands for the PC's hard disk, with the DOS file
// functions that the results file needs.
#pragma once

namespace platform {

class DriveC {
public:
    virtual ~DriveC() = default;
};

}  // namespace platform
