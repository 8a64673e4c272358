// DOS attribute bytes of host files: directory 10h from the file type, read-only 01h from the owner
// write bit, hidden 02h from a leading dot or the extended attribute, system 04h and archive 20h from
// the extended attribute user.DOSATTRIB (text "0xNN", as Samba reads it). Without that attribute a
// file carries the archive bit and a directory does not.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace pl {

// The value of user.DOSATTRIB, or -1 when the file has none (or one we cannot read).
int ReadDosAttrXattr(const std::string& hostPath);
// The attribute byte of a host file; `st` is its stat (links followed).
uint8_t DosAttrOf(const std::string& hostPath, const struct stat& st, bool dotName);
// The same for the entry `name` of a directory held open (no path is walked); `dirPath` is that
// directory's host path, taken where the host has no call for it.
uint8_t DosAttrOfAt(int dirFd, const char* name, const std::string& dirPath, const struct stat& st, bool dotName);
// The same for a file held open.
uint8_t DosAttrOfFd(int fd, const struct stat& st, bool dotName);
// Gives a host file the attribute byte (the directory and volume bits are not taken from it):
// the owner write bit for read-only, the extended attribute for hidden, system and archive when
// they differ from what the file shows now. Returns 0 or the errno of the failed call.
int WriteDosAttr(const std::string& hostPath, const struct stat& st, bool dotName, uint8_t attr);
// The same for a file held open.
int WriteDosAttrFd(int fd, const struct stat& st, bool dotName, uint8_t attr);

}  // namespace pl
