/*
 * Lists the drive letters with their kind and label, finds the root that a path belongs to, and
 * makes the text of a drive's entry. ListDrives asks the system for the kind of each letter first,
 * since that decides whether a volume label, a share name or nothing is fetched. Roots have the
 * form "C:\" with a capital letter in both ListDrives and DriveOf, so that callers can compare
 * them as plain strings.
 */
#include <windows.h>
#include <winnetwk.h>

#include "engine/text.h"
#include "engine/wide_text.h"
#include "ui/drives.h"

// Drive roots, volume labels and share names in UTF-8, as every name inside the program.

namespace talmiro {
namespace {

// Asks the drive for its volume label without the system's "insert a disk" box.
std::string VolumeLabel(const std::string& root) {
    // The error mode belongs to the whole process, so the old one is put back right after the
    // call.
    const UINT previous = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    wchar_t label[MAX_PATH + 1] = {};
    const BOOL known = ::GetVolumeInformationW(WideText(root).c_str(), label, MAX_PATH + 1, nullptr,
                                               nullptr, nullptr, nullptr, 0);
    ::SetErrorMode(previous);
    return known ? Utf8Text(label) : std::string();
}

std::string ShareName(const std::string& root) {
    // WNetGetConnectionW takes the device name without a backslash: "Z:", not "Z:\".
    const std::string device = root.substr(0, 2);
    wchar_t remote[MAX_PATH + 1] = {};
    DWORD size = MAX_PATH + 1;
    return ::WNetGetConnectionW(WideText(device).c_str(), remote, &size) == NO_ERROR
               ? Utf8Text(remote)
               : std::string();
}

}  // namespace

std::vector<Drive> ListDrives() {
    std::vector<Drive> drives;
    const DWORD letters = ::GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        // Bit 0 stands for A, bit 1 for B and so on: a mask of 12 (binary 1100) means C and D.
        if ((letters & (DWORD(1) << i)) == 0) continue;
        const std::string root = std::string(1, char('A' + i)) + ":\\";
        Drive drive{root, std::string(), DriveKind::Fixed};
        switch (::GetDriveTypeW(WideText(root).c_str())) {
            case DRIVE_REMOVABLE:
                drive.Kind = DriveKind::Removable;
                break;
            case DRIVE_FIXED:
                drive.Kind = DriveKind::Fixed;
                break;
            case DRIVE_REMOTE:
                drive.Kind = DriveKind::Network;
                break;
            case DRIVE_CDROM:
                drive.Kind = DriveKind::CdRom;
                break;
            case DRIVE_RAMDISK:
                drive.Kind = DriveKind::Ram;
                break;
            // This continue belongs to the for loop, not the switch, so the letter is left out of
            // the list.
            default:
                continue;  // no root directory, or a kind the system doesn't know
        }
        // A removable drive isn't asked for its label, so listing doesn't have to wait for its
        // medium.
        if (drive.Kind == DriveKind::Network)
            drive.Label = ShareName(root);
        else if (drive.Kind != DriveKind::Removable)
            drive.Label = VolumeLabel(root);
        drives.push_back(std::move(drive));
    }
    return drives;
}

std::string DriveOf(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':') return std::string(1, UpperChar(path[0])) + ":\\";
    // A network path: \\server\share\ is its root.
    if (path.substr(0, 2) == "\\\\") {
        // In "\\server\share\logs" share is 8 and end is 14, which gives "\\server\share" plus the
        // backslash. When no further backslash follows, end is npos and the whole path is taken.
        const std::size_t share = path.find('\\', 2);
        const std::size_t end =
            share == std::string_view::npos ? std::string_view::npos : path.find('\\', share + 1);
        return std::string(path.substr(0, end)) + "\\";
    }
    // A path with neither a drive letter nor a server falls back to this root.
    return "C:\\";
}

std::string DriveText(const Drive& drive) {
    std::string text = LowerCase(drive.Root.substr(0, 2));
    switch (drive.Kind) {
        case DriveKind::Removable:
            break;
        case DriveKind::Network:
            text += " " + drive.Label;
            break;
        default:
            text += " [" + drive.Label + "]";
            break;
    }
    return text;
}

}  // namespace talmiro
