#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talmiro {

/// What kind of storage a drive is; it decides what the drive selector shows of it.
enum class DriveKind { Fixed, Removable, Network, CdRom, Ram };

/// One file system that the drive selector offers.
struct Drive {
    std::string Root;   ///< its root path, in the platform's separators ("c:\" or "/home")
    std::string Label;  ///< its volume label, or for a network drive its share name
    DriveKind Kind = DriveKind::Fixed;
};

/// Returns the drives that hold real storage, in order of their roots: on Windows the drive
/// letters, elsewhere the mounted file systems without the pseudo ones (proc, sysfs,
/// run-time tmpfs ...). Never fails.
std::vector<Drive> ListDrives();

/// Returns the root of the drive that holds path (a full path). Never fails.
std::string DriveOf(std::string_view path);

/// Returns the text of a drive's entry. On Windows: the letter in lower case and a colon,
/// then after a blank the volume label in square brackets (fixed, CD and RAM drives) or the
/// share name (network drives); removable drives show the letter and colon only. Elsewhere:
/// the root, and the label in square brackets when there is one.
std::string DriveText(const Drive& drive);

}  // namespace talmiro
