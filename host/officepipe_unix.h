#pragma once

// The pipe the office accepts our connections on, as seen from this side: where
// its socket lies, and whether that socket is one the office of this user
// made. Anyone can make a file in the shared folder of sockets, so only a
// socket (not a link) owned by this user is talked to: another user could
// otherwise listen there and hear everything we send.

#include <QString>

// What lies at the path of the pipe's socket.
enum class PipeSocket { Absent, Own, OtherUsers, Link, NotSocket, Unreadable };

// Looks at the path itself, without following a link.
PipeSocket LookAtPipe(const QString &path);

// Throws the Failure that says why nothing was sent to the socket at `path`,
// which was found to be `found` (anything but Absent or Own).
[[noreturn]] void Refuse(PipeSocket found, const QString &path);

// Where the office makes the socket of a pipe: the first writable of /tmp
// and /var/tmp.
QString OfficePipeFolder();

// The socket of the pipe `pipeName` of the user with the id `uid`, as the
// office names it: <folder>/OSL_PIPE_<uid>_<pipeName>.
QString OfficePipeSocket(const QString &folder, unsigned uid, const QString &pipeName);
