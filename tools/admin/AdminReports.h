#pragma once

#include <QString>
#include <QStringList>

// report BILLID --pdf FILE [--agreed] [--sign-in]: the project's draw record
// (every result row, or with --agreed only the experts who agreed to
// attend) or, with --sign-in, its sign-in sheet, as PDF. The windows refuse
// to print before two hours ahead of the evaluation; the tool is the
// office's own record-keeping and prints at any time.
// 0 written, 1 unknown project or the file or database failed, 2 for a
// wrong command line.
int reportPdf(const QStringList& arguments, QString* out, QString* err);

// expert-card EXPERTID --pdf FILE: the expert's card as PDF; exit codes as
// report's.
int expertCardPdf(const QStringList& arguments, QString* out, QString* err);

// Whether the command line asks for a PDF, whose fonts need a GUI
// application object (on the offscreen platform: no display is needed).
bool adminWritesPdf(const QStringList& arguments);
