/*
 * Decides before loading whether a file fits the editor. It checks the size first, and only for a
 * file long enough to hold a slow line makes one scanning pass for the longest line. The limits
 * come from TSyntaxMemo. Refused fills *reason; NotOpened comes with no reason, after a failed
 * scan, a declined question, or when asking is not allowed.
 */
#include "documents/FileFit.h"

#include "editor/FileScan.h"
#include "editor/TSyntaxMemo.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "ui/MessageBoxes.h"
#include "ui/Progress.h"

#include <QFileInfo>

namespace documents {
namespace {

QString MiB(qint64 bytes) {
    // One decimal below 10 MiB and none above: 5.5 MiB in bytes reads "5.5", and 12 MiB reads
    // "12".
    return QString::number(double(bytes) / (1024 * 1024), 'f', bytes < (10 << 20) ? 1 : 0);
}

}  // namespace

TFileFit CheckFileFits(const QString& fileName, ui::TProgress& progress, QString* reason,
                       bool mayAsk) {
    using editor::TSyntaxMemo;
    const QFileInfo info(fileName);
    // A missing path or a directory throws EFOpenError instead of returning a fit.
    if (!info.isFile()) throw platform::EFOpenError::ForFile(fileName);
    const qint64 size = info.size();
    // The check is "greater than", so MaxFileSize itself still fits; the message therefore names
    // MaxFileSize + 1 as the size files must stay below.
    if (size > TSyntaxMemo::MaxFileSize) {
        *reason = QStringLiteral(
                      "File '%1' is too large to open (%2 MiB): the editor holds "
                      "files smaller than %3 MiB")
                      .arg(fileName, MiB(size), MiB(TSyntaxMemo::MaxFileSize + 1));
        return TFileFit::Refused;
    }
    // A file no longer than a slow line cannot hold one.
    if (size <= TSyntaxMemo::SlowLineLength) return TFileFit::Open;

    progress.Restart(QStringLiteral("Checking %1").arg(platform::Paths::ExtractFileName(fileName)),
                     size);
    editor::TFileScan scan;
    // A scan that returns false gives NotOpened without a reason.
    if (!editor::ScanFile(fileName, TSyntaxMemo::MaxLineLength, &scan, &progress))
        return TFileFit::NotOpened;
    if (scan.longestLine > TSyntaxMemo::MaxLineLength) {
        *reason = QStringLiteral(
                      "File '%1' cannot be opened: it has a line longer than %2 MiB, "
                      "the longest the editor can hold")
                      .arg(fileName, MiB(TSyntaxMemo::MaxLineLength));
        return TFileFit::Refused;
    }
    if (scan.longestLine <= TSyntaxMemo::SlowLineLength) return TFileFit::Open;
    // When it may not ask, a file with a slow line is not opened, instead of being opened plain.
    if (!mayAsk) return TFileFit::NotOpened;
    const auto answer = ui::Confirm(
        QStringLiteral("File '%1' has a line of %2 MiB. Lines over %3 MiB make the window "
                       "slow to respond each time they are shown or edited.\n\n"
                       "Open it without colouring and word wrap?")
            .arg(fileName, MiB(scan.longestLine), MiB(TSyntaxMemo::SlowLineLength)),
        ui::ConfirmButtons::YesNo);
    return answer == QMessageBox::Yes ? TFileFit::OpenPlain : TFileFit::NotOpened;
}

}  // namespace documents
