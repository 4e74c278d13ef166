#pragma once
// Files only their user may read. What the program keeps of a user (saved exam answers, the user
// record in the preferences, pictures pasted into a chat) and what it keeps of the lessons they
// opened is made owner-only whatever the umask: folders 0700, files 0600, as the log folder is.
#include <QString>

class QSaveFile;

namespace private_files {

// Makes `path` and any missing folders above it. Every folder it makes, and `path` itself (also
// when it was there already, say from an older version), is left owner-only. False when `path`
// cannot be made or is not a folder.
bool makeFolder(const QString &path);

// Opens `file` for writing with owner-only permissions (an existing file's wider ones are not
// copied), after making its folder with makeFolder. False when either fails (the file then stays
// closed; errorString() holds the reason when the opening failed).
bool openForWriting(QSaveFile &file);

} // namespace private_files
