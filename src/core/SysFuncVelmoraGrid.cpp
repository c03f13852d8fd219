#include "core/SysFuncVelmoraGrid.h"

#include "core/CMN005.h"
#include "core/SysDialogs.h"
#include "core/SysFuncVelmoraXlsx.h"
#include "core/VelGrid.h"
#include "core/VelGridPrinter.h"
#include "core/cxTextStorage.h"
#include "platform/Launcher.h"
#include "platform/ReplacingFile.h"
#include "platform/WindowsPaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <stdexcept>

bool sfvel_IsCostColumn(const QString& fieldName) {
    const QString name = fieldName.toUpper();
    return name.contains(QLatin1String("COST")) || name.contains(QLatin1String("PROFIT")) ||
           name.contains(QLatin1String("GP"));
}

void sfvel_CustomiseGrid(TVelGrid* View, const QString& ScreenID, const QString& AllowViewCost,
                         const TGridLayoutStore& Store, QWidget* parent) {
    if (!View) return;
    TfrmCMN005 dialog(parent);
    const bool hideCost = AllowViewCost != QLatin1String("Y");
    for (const TVelGridColumn& column : View->columns()) {
        if (hideCost && sfvel_IsCostColumn(column.FieldName)) continue;
        dialog.addColumn(column.Caption, column.FieldName, column.Visible);
    }
    const int n = dialog.clGridColumns->count();
    if (n > 0) dialog.clGridColumns->setCurrentRow(0);
    dialog.xApply = 0;
    dialog.xSave = 0;
    dialog.xDelete = 0;
    dialog.exec();

    if (dialog.xApply == 1) {
        // The offered columns take positions 0 .. n-1 in the dialog's order with its check
        // states; the others follow in their order and keep their visibility.
        std::vector<TVelGridColumn> order;
        std::vector<TVelGridColumn> rest = View->columns();
        for (int i = 0; i < n; ++i) {
            const QString field = dialog.lineField(i);
            for (auto it = rest.begin(); it != rest.end(); ++it)
                if (it->FieldName == field) {
                    it->Visible = dialog.lineChecked(i);
                    order.push_back(*it);
                    rest.erase(it);
                    break;
                }
        }
        order.insert(order.end(), rest.begin(), rest.end());
        View->setColumns(std::move(order));
    }
    if (dialog.xSave == 1) {
        QBuffer layout;
        layout.open(QIODevice::ReadWrite);
        StoreViewToTextStream(View, &layout, 0, QStringLiteral("Grid"), QString());
        layout.seek(0);
        if (!Store.SaveGrids) throw std::runtime_error("sgrd_SaveGrids - no grid layout store is given");
        Store.SaveGrids(ScreenID, layout);
    }
    if (dialog.xDelete == 1 && Store.DeleteGrid) Store.DeleteGrid(ScreenID);
}

void sfvel_SetPrintHeader(TVelGridPrinter* Printer, const QString& Title, const QString& Extra,
                          const TPrintHeaderValues& Values) {
    if (!Printer) return;
    TVelPageSettings& s = Printer->PageSettings;
    s.Header = 5000;
    s.MarginLeft = 10000;
    s.MarginTop = 20000;
    s.MarginRight = 10000;
    s.MarginBottom = 10000;
    s.HeaderFontName = QStringLiteral("Lucida Console");
    s.HeaderFontSize = 8;
    const QChar cr = QLatin1Char('\r');
    s.LeftHeader = QStringLiteral(" Company : [") + Values.CO.trimmed() + QStringLiteral("]  ") +
                   Values.BRName.trimmed() + cr + QStringLiteral(" Program : [Version: ") +
                   Values.EXEVersion.trimmed() + QStringLiteral("] ") + Title.trimmed() + cr +
                   QStringLiteral(" User    : ") + Values.UserCode.trimmed() + cr + QStringLiteral(" ") + Extra;
    s.RightHeader = QStringLiteral("Date : ") + Values.ServerDate + QStringLiteral("   ") + cr +
                    QStringLiteral("Time : ") + Values.Time + QStringLiteral("     ") + cr +
                    QStringLiteral("Page : [Page #]") + QStringLiteral("           ") + cr + QStringLiteral(" ");
}

namespace {

std::filesystem::path fsPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Makes the folder where it is missing; false with the system's reason when it is not there after.
bool makeFolder(const QString& folder, QString& reason) {
    if (platform::ensureFolder(folder)) return true;
    // Asked again, for the reason: what stands in the way, or why a folder cannot be made there.
    std::error_code error;
    std::filesystem::create_directories(fsPath(QDir::cleanPath(folder)), error);
    if (!error && QFileInfo(folder).isDir()) return true;
    reason = platform::fileErrorText(error ? error.value() : ENOTDIR);
    return false;
}

}  // namespace

std::optional<TExportFault> sfvel_WriteExportFile(const TVelGrid& Grid, const QString& File) {
    const QString create = QStringLiteral("Cannot create ");
    const QString write = QStringLiteral("Cannot write ");
    const QString folder = QFileInfo(File).path();
    QString reason;
    if (!makeFolder(folder, reason)) return TExportFault{create, reason};
    // The file as the program writes every file: new and its owner's alone until it is whole and
    // on the disk, then given the name. The library opens it, and its scratch files in a folder of
    // this export's own beside it, only through this process's ways to them, which no name in a
    // folder that others may write leads to.
    platform::ReplacingFile file(File);
    // The grid as this user may see it, in a folder that other users of the computer share.
    file.setOwnerOnly();
    if (!file.open()) return TExportFault{create, file.errorString()};
    platform::WorkFolder work(folder, QStringLiteral(".export-"));
    if (!work.make()) return TExportFault{create, work.errorString()};
    if (!sfvel_WriteGridXlsx(Grid, file.stagedPath(), work, reason)) return TExportFault{write, reason};
    if (!file.commit()) return TExportFault{write, file.errorString()};
    return std::nullopt;
}

QString sfvel_ExportToExcel(const TVelGrid* Grid, const QString& Name, const QString& AppFolder, const QString& Stamp,
                            bool* Opened) {
    if (Opened) *Opened = false;
    if (!Grid) return {};
    const QString file = platform::nativePath(AppFolder + QStringLiteral("Temp\\") + Name + QLatin1Char('-') +
                                              Stamp + QStringLiteral(".xlsx"));
    if (const std::optional<TExportFault> fault = sfvel_WriteExportFile(*Grid, file)) {
        // Nothing was written: the user is told which file and why.
        sg_ShowSystemError(QStringLiteral("999999"), fault->what + file + QStringLiteral(": ") + fault->reason,
                           QStringLiteral("SysFuncVelmora"), QStringLiteral("sfvel_ExportToExcel"));
        return {};
    }
    const bool opened = platform::fileOpener().open(file);
    if (Opened) *Opened = opened;
    return file;
}
