/*
 * Defines the second family's report functions as small classes, each writing one result into the
 * call frame from the session or from a shared helper, and registers them by name. Each class
 * names itself in TraFunctionOf, so the registry can make a fresh object of that class for every
 * call. Classes built on FnWithoutParams also report HasParams as false. A parameterless function
 * sets slot 0, and a one-parameter function sets slot 1, the slot after its parameter. Several
 * reuse RepSys helpers, so their text matches the first family's.
 */
#include "reportfns/SysRepUtils.h"

#include "core/SysFuncGlobal.h"
#include "core/SysGlobals.h"
#include "platform/WindowsPaths.h"

#include <QFile>

namespace SysRepUtils {

namespace {

// The class names itself so that CreateFunction makes another object of the same class.
// FnWithoutParams is for functions a template calls bare, and Fn is for those with a parameter.
template <class Self>
using FnWithoutParams = TraFunctionOf<Self, TraWithoutParams<TSysReps>>;
template <class Self>
using Fn = TraFunctionOf<Self, TSysReps>;

// "X:\..." or "X:/...": a folder that does not hang on the folder the process runs in.
bool isAbsoluteWindowsPath(const QString& path) {
    // The letter must be ASCII, because isLetter alone would accept any Unicode letter.
    // "C:\Logos\" and "d:/img/" pass, while "Logos\" and "\\server\share\" do not.
    return path.size() >= 3 && path[0].unicode() < 128 && path[0].isLetter() && path[1] == u':' &&
           (path[2] == u'\\' || path[2] == u'/');
}

}  // namespace

class rep_GetCompanyName final : public FnWithoutParams<rep_GetCompanyName> {
public:
    QString GetSignature() const override { return QStringLiteral("function CompanyName : String;"); }
    void ExecuteFunction() override { SetParamValue(0, Session.COName); }
};

class rep_GetBranchName final : public FnWithoutParams<rep_GetBranchName> {
public:
    QString GetSignature() const override { return QStringLiteral("function BranchName : String;"); }
    // The result has the same "[code] - name" shape as UserNameText, so a branch "01" named "Main"
    // gives "[01] - Main".
    void ExecuteFunction() override { SetParamValue(0, "[" + Session.Branch + "] - " + Session.BRName); }
};

class rep_GetReportName final : public FnWithoutParams<rep_GetReportName> {
public:
    QString GetSignature() const override { return QStringLiteral("function ReportName : String;"); }
    void ExecuteFunction() override { SetParamValue(0, RepSys::ReportNameText()); }
};

class rep_GetUserName final : public FnWithoutParams<rep_GetUserName> {
public:
    QString GetSignature() const override { return QStringLiteral("function UserName :String;"); }
    void ExecuteFunction() override { SetParamValue(0, RepSys::UserNameText()); }
};

class rep_GetVersion final : public FnWithoutParams<rep_GetVersion> {
public:
    QString GetSignature() const override { return QStringLiteral("function Version : string;"); }
    void ExecuteFunction() override { SetParamValue(0, "[" + Session.EXEVersion + "]"); }
};

// Registered as ImgPath; its declaration names it ImagePath.
class rep_ImgPath final : public FnWithoutParams<rep_ImgPath> {
public:
    QString GetSignature() const override { return QStringLiteral("function ImagePath : string;"); }
    void ExecuteFunction() override { SetParamValue(0, ImgPathText()); }
};

class rep_GetAmtWords final : public Fn<rep_GetAmtWords> {
public:
    QString GetSignature() const override { return QStringLiteral("function AmtInWords(aAmount : String): String;"); }
    // The amount arrives as text in slot 0. A registry Call must pass a QString here, because a
    // number is not turned into text for a String parameter.
    void ExecuteFunction() override { SetParamValue(1, RepSys::AmtInWordsText(GetParamValue(0).toString())); }
};

class rep_SecToTime final : public Fn<rep_SecToTime> {
public:
    QString GetSignature() const override { return QStringLiteral("function SecToTime(aSeconds : Integer ): String;"); }
    // The Integer parameter is already a 32-bit value by the time it is read here, and it widens
    // to qint64, so negating any int in SecToTimeText still fits.
    void ExecuteFunction() override { SetParamValue(1, SecToTimeText(GetParamValue(0).toInt())); }
};

class rep_SelectionCriteria final : public FnWithoutParams<rep_SelectionCriteria> {
public:
    QString GetSignature() const override { return QStringLiteral("function SelectionCriteria : String;"); }
    void ExecuteFunction() override { SetParamValue(0, RepSys::SelectionCriteriaText()); }
};

// Passing this family's TSysReps as the family gives these the "Zorvik Functions" category. The
// tender lookup and the no-row behaviour stay those of RepSys::TTenderType.
class rep_GetTenderType1 final : public TraFunctionOf<rep_GetTenderType1, RepSys::TTenderType<TSysReps, 1>> {};
class rep_GetTenderType2 final : public TraFunctionOf<rep_GetTenderType2, RepSys::TTenderType<TSysReps, 2>> {};
class rep_GetTenderType3 final : public TraFunctionOf<rep_GetTenderType3, RepSys::TTenderType<TSysReps, 3>> {};
class rep_GetTenderType4 final : public TraFunctionOf<rep_GetTenderType4, RepSys::TTenderType<TSysReps, 4>> {};

QString SecToTimeText(qint64 aSeconds) {
    // A negative count is the sign followed by the text of its size, so -90 gives "-00:01:30".
    if (aSeconds < 0) return "-" + SecToTimeText(-aSeconds);
    const qint64 hours = aSeconds / 3600;
    // This is total minutes less the minutes in the whole hours, so it stays 0 to 59. For 3725
    // that is 62 - 60 = 2, and the result is "01:02:05".
    const qint64 minutes = aSeconds / 60 - 60 * hours;
    const qint64 seconds = aSeconds % 60;
    const auto two = [](qint64 n) { return sg_PadLeft(QString::number(n), u'0', 2); };
    return two(hours) + ":" + two(minutes) + ":" + two(seconds);
}

QString ImgPathText() {
    // The folder is joined without a separator, so it must already end in one. "C:\Logos" would
    // give "C:\LogosQBZLogo1.jpg".
    const QString path = Session.ImageFolder + "QBZLogo1.jpg";
    // The restore is tried only for drive-rooted folders, so a relative folder never leads to
    // files being moved relative to the working directory.
    if (isAbsoluteWindowsPath(Session.ImageFolder)) {
        const QString logo = platform::nativePath(path);
        // QFile::rename refuses an existing target, so a logo that appears meanwhile is kept.
        if (!QFile::exists(logo)) QFile::rename(platform::nativePath(path + ".bak"), logo);
    }
    // The joined path is returned, not the native form, whether or not a logo file exists or the
    // move worked.
    return path;
}

// Run after RepSys::RegisterFunctions, each name already there (letter case ignored) keeps its
// place in the listing but now runs this family's class. New names go to the end in this order.
void RegisterFunctions(TraFunctionRegistry& Registry) {
    Registry.RegisterFunction<rep_GetCompanyName>(QStringLiteral("CompanyName"));
    Registry.RegisterFunction<rep_GetBranchName>(QStringLiteral("BranchName"));
    Registry.RegisterFunction<rep_GetReportName>(QStringLiteral("ReportName"));
    Registry.RegisterFunction<rep_GetUserName>(QStringLiteral("UserName"));
    Registry.RegisterFunction<rep_GetVersion>(QStringLiteral("Version"));
    Registry.RegisterFunction<rep_ImgPath>(QStringLiteral("ImgPath"));
    Registry.RegisterFunction<rep_GetAmtWords>(QStringLiteral("AmtInWords"));
    Registry.RegisterFunction<rep_SecToTime>(QStringLiteral("SecToTime"));
    Registry.RegisterFunction<rep_SelectionCriteria>(QStringLiteral("SelectionCriteria"));
    Registry.RegisterFunction<rep_GetTenderType1>(QStringLiteral("GetTenderType1"));
    Registry.RegisterFunction<rep_GetTenderType2>(QStringLiteral("GetTenderType2"));
    Registry.RegisterFunction<rep_GetTenderType3>(QStringLiteral("GetTenderType3"));
    Registry.RegisterFunction<rep_GetTenderType4>(QStringLiteral("GetTenderType4"));
}

}  // namespace SysRepUtils
