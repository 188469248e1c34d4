#pragma once
// The program's file dialogs speak the program's language, not the system's: the type column
// ("Folder", "txt File") and the dates follow the chosen language (0 Chinese, 1 English), and
// the buttons and headers take Qt's own translations. The dialog drawn by Qt is used, since a
// desktop's own dialog follows the system's language.

#include <QString>

class QFileDialog;

void FollowLanguage(QFileDialog& dialog, int language);

// The type column's text of a folder, or of a file with this suffix (none: a plain file).
QString FileTypeText(bool folder, const QString& suffix, int language);
