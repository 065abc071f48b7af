#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

// QFile follows the freedesktop trash: the home trash under $XDG_DATA_HOME, or the top
// folder's trash of another mount, with the .trashinfo that lets the desktop restore it.
// It only creates the Trash folder itself, so a fresh account's data folder is made first.
int MoveToTrash(const char* path) {
    if (!PathExists(path)) return 0;
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    return QFile::moveToTrash(QFile::decodeName(path)) ? 1 : 0;
}
