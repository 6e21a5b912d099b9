#pragma once

#include <QString>

// A small tmpfs in a mount namespace of the test's own, for writes on a full disk. Needs root.
namespace smalldisk {

// Gives the process a mount namespace of its own whose mounts reach no other; call it in
// main before any thread starts, so that every thread has it. False when it cannot.
bool enterPrivateMounts();
// Mounts a 64 KiB tmpfs on the folder.
bool mount(const QString& folder);
bool unmount(const QString& folder);
// Takes every free block of the file system that holds `folder`, in a file "filler" there.
void fillDisk(const QString& folder);

}  // namespace smalldisk
