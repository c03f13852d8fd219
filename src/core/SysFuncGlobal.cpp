#include "core/SysFuncGlobal.h"

#include "core/SysGlobals.h"
#include "core/SysINI.h"
#include "db/SqlTokenizer.h"
#include "platform/Clock.h"
#include "platform/WindowsPaths.h"

#include <QComboBox>
#include <QTableWidget>

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>

QString sg_Trim(const QString& Text) {
    qsizetype start = 0;
    qsizetype end = Text.size();
    while (start < end && Text[start].unicode() <= ' ') ++start;
    while (end > start && Text[end - 1].unicode() <= ' ') --end;
    return Text.mid(start, end - start);
}

// ---------------------------------------------------------------------------------------------
// Machine configuration file

namespace {

struct ConfigKey {
    const char* section;
    const char* key;
    const char* missing;
    QString* field;
};

std::vector<ConfigKey> configKeys(TSession& s) {
    auto& d = s.TillDevices;
    return {
        {"System", "Format", "A", &s.Format},
        {"System", "SuperUsers", "SYSTEM,VURURE", &s.SuperUsers},
        {"System", "DefaultPassword", "KWT582", &s.DefaultPassword},
        {"System", "CopyDiagnosticCard", "", &s.CopyDiagnosticCard},
        {"Common", "Connector", "", &s.CommonConnector},
        {"Common", "Host", "", &s.CommonDB.Host},
        {"Common", "User", "", &s.CommonDB.User},
        {"Common", "Pswd", "", &s.CommonDB.Pswd},
        {"Common", "DBName", "", &s.CommonDB.DBName},
        {"Common", "OnAzure", "N", &s.CommonDB.OnAzure},
        {"Common", "SvrCat", "", &s.SvrCat},
        {"Local", "Connector", "", &s.LocalConnector},
        {"Local", "Host", "", &s.LocalDB.Host},
        {"Local", "User", "", &s.LocalDB.User},
        {"Local", "Pswd", "", &s.LocalDB.Pswd},
        {"Local", "DBName", "", &s.LocalDB.DBName},
        {"Local", "StandAloneTill", "Y", &s.LocalDB.StandAloneTill},
        {"Local", "OnAzure", "N", &s.LocalDB.OnAzure},
        {"Till", "Connector", "", &s.TillConnector},
        {"Till", "Host", "", &s.TillDB.Host},
        {"Till", "User", "", &s.TillDB.User},
        {"Till", "Pswd", "", &s.TillDB.Pswd},
        {"Till", "DBName", "", &s.TillDB.DBName},
        {"Till", "AllowDBConnect", "N", &s.TillDB.AllowDBConnect},
        {"Till", "OnAzure", "N", &s.TillDB.OnAzure},
        {"Till", "Company", "", &s.CO},
        {"Till", "Branch", "", &s.Branch},
        {"Till", "FixIP", "N", &d.FixIP},
        {"Till", "TarnLok", "", &d.TarnLok},
        {"Till", "ScaleAttached", "N", &d.ScaleAttached},
        {"Till", "ScalePort", "", &d.ScalePort},
        {"Till", "ScaleBaudRate", "9600", &d.ScaleBaudRate},
        {"Till", "ScaleDataBits", "8", &d.ScaleDataBits},
        {"Till", "ScaleStopBits", "1", &d.ScaleStopBits},
        {"Till", "ScaleParity", "None", &d.ScaleParity},
        {"Till", "ScaleMachine", "Others", &d.ScaleMachine},
        {"Till", "SignPad", "N", &d.SignPad},
        {"Till", "TillLoginWH", "", &d.TillLoginWH},
        {"Till", "CardDeviceType", "M", &d.CardDeviceType},
        {"Till", "CardDeviceID", "", &d.CardDeviceID},
        {"Till", "AltPrinter1", "", &d.AltPrinter1},
        {"Till", "AltPrinter2", "", &d.AltPrinter2},
        {"Till", "AltPrinter3", "", &d.AltPrinter3},
        {"HelpDevice", "DeviceActive", "N", &d.DeviceActive},
        {"HelpDevice", "DeviceIni", "", &d.DeviceIni},
        {"HelpDevice", "DeviceUseCP", "", &d.DeviceUseCP},
        {"HelpDevice", "DeviceCP", "", &d.DeviceCP},
        {"HelpDevice", "DeviceUseIP", "", &d.DeviceUseIP},
        {"HelpDevice", "DeviceIPAddr", "", &d.DeviceIPAddr},
        {"HelpDevice", "DeviceIPPort", "", &d.DeviceIPPort},
        {"HelpDevice", "RevmaxActive", "N", &d.RevmaxActive},
        {"HelpDevice", "RevmaxURL", "", &d.RevmaxURL},
        {"HelpDevice", "BDActive ", "N", &s.BDActive},
        {"HelpDevice", "BDDeviceCode", "", &s.BDDeviceCode},
        {"HelpDevice", "BDDeviceName", "", &d.BDDeviceName},
    };
}

}  // namespace

bool sg_ReadMachineConfig(QString* Unreadable) {
    if (Unreadable) Unreadable->clear();
    QString programs;
    if (platform::pathExists(QStringLiteral("C:\\Program Files"))) programs = QStringLiteral("C:\\Program Files");
    if (platform::pathExists(QStringLiteral("C:\\Program Files (x86)")))
        programs = QStringLiteral("C:\\Program Files (x86)");
    if (sg_Trim(programs).isEmpty()) return false;

    const QString shared = programs + "\\Common Files\\Microsoft Shared";
    if (!platform::pathExists(shared)) return false;
    const QString folder = shared + "\\MSHelp16";
    if (!platform::pathExists(folder)) return false;
    const QString fileName = folder + "\\MSHelp16.cnf";
    if (!platform::pathExists(fileName)) return false;

    const TIniFile ini(fileName);
    if (!ini.readError().isEmpty()) {
        // The file is there but gives nothing (no permission, a folder in its place): read as
        // defaults, the program would start with no connection values.
        if (Unreadable) *Unreadable = "Cannot read " + fileName + ": " + ini.readError();
        return false;
    }
    for (const auto& k : configKeys(Session))
        *k.field = ini.ReadString(QString::fromLatin1(k.section), QString::fromLatin1(k.key),
                                  QString::fromLatin1(k.missing));

    Session.SessionName = sg_Trim(Session.CO) + "-" + sg_Trim(Session.Branch);
    if (sg_Trim(Session.SvrCat) == QLatin1String("ALL")) Session.SvrCat.clear();
    if (sg_Trim(Session.DefaultPassword).isEmpty()) Session.DefaultPassword = QStringLiteral("KWT582");
    for (QString* connector : {&Session.TillConnector, &Session.LocalConnector, &Session.CommonConnector})
        if (sg_Trim(*connector).isEmpty()) *connector = Session.DBConnector;
    return true;
}

QString sg_BuildConnectString(const QString& Host, const QString& DBName, const QString& User,
                              const QString& Pswd, const QString& /*Connector*/, const QString& /*OnAzure*/) {
    return "Provider Name=SQL Server;Server=" + Host + ";" + "Database=" + DBName + ";" + "User ID=" + User +
           ";" + "Password=" + Pswd + ";" + "Login Prompt=False;" + "Connect Timeout=0;";
}

// The session name comes from the company, branch and user code a user typed or a database
// holds; characters that Windows refuses in a file name (path separators among them) become "_",
// so the name can never point the file outside the Session folder.
QString sg_SessionFileName() {
    QString name = sg_Trim(Session.SessionName);
    for (QChar& ch : name)
        if (ch.unicode() < ' ' || QStringLiteral("\\/:*?\"<>|").contains(ch)) ch = '_';
    return Session.AppFolder + "Session\\velSSN-" + name + ".ini";
}

namespace {
QString sessionSection() { return "vel" + sg_Trim(Session.ModCode); }
}  // namespace

void sg_WriteSession(const QString& Key, const QString& Value) {
    TIniFile ini(sg_SessionFileName());
    ini.WriteString(sessionSection(), Key, Value);
}

QString sg_ReadSession(const QString& Key) {
    const TIniFile ini(sg_SessionFileName());
    return ini.ReadString(sessionSection(), Key, QString());
}

// ---------------------------------------------------------------------------------------------
// SQL batch buffer

void sg_ClearSQL() {
    Session.SQLBatch[1].clear();
    Session.SQLBatchSecrets[1].clear();
}

bool sg_AddSQL(const QString& SQL, const QString& Mode) {
    if (Mode.compare(QLatin1String("NEW"), Qt::CaseInsensitive) == 0) sg_ClearSQL();
    Session.SQLBatch[1] << SQL + " ;";
    return true;
}

QString sg_BatchText(int Buffer) { return Session.SQLBatch[Buffer].join('\n'); }

void sg_AddSQLSecret(const QString& Value) {
    if (!Value.isEmpty() && !Session.SQLBatchSecrets[1].contains(Value)) Session.SQLBatchSecrets[1] << Value;
}

TSQLBatch sg_TakeBatch(int Buffer) {
    TSQLBatch batch{sg_BatchText(Buffer), Session.SQLBatchSecrets[Buffer]};
    Session.SQLBatch[Buffer].clear();
    Session.SQLBatchSecrets[Buffer].clear();
    return batch;
}

QString TSQLBatch::ErrorFileText() const {
    if (Secrets.isEmpty()) return Text;
    static const QString kMask = QStringLiteral("'********'");
    const std::string text = Text.toStdString();
    std::vector<std::string> secrets;
    for (const QString& s : Secrets) secrets.push_back(s.toStdString());
    try {
        std::string out;
        out.reserve(text.size());
        for (const db::sql::Token& token : db::sql::tokenize(text)) {
            const bool literal = token.is(db::sql::Kind::String) || token.is(db::sql::Kind::NString);
            if (literal && std::find(secrets.begin(), secrets.end(), db::sql::stringValue(token)) != secrets.end()) {
                if (token.is(db::sql::Kind::NString)) out += token.text.front();
                out += kMask.toStdString();
            } else {
                out += token.text;
            }
        }
        return QString::fromStdString(out);
    } catch (const std::exception&) {
        // A batch the SQL reader cannot read (an unclosed quote): every quoted form of a secret
        // goes, wherever it stands.
        QString masked = Text;
        for (const QString& s : Secrets) masked.replace(sg_QuotedStr(s), kMask);
        return masked;
    }
}

QString sg_QuotedStr(const QString& Value) {
    QString doubled = Value;
    doubled.replace('\'', QLatin1String("''"));
    return "'" + doubled + "'";
}

QString sg_QuotedList(const QStringList& Values, const QString& Separator) {
    QStringList quoted;
    for (const auto& v : Values) quoted << sg_QuotedStr(v);
    return quoted.join(Separator);
}

// ---------------------------------------------------------------------------------------------
// Stamps, dates and times

QString sg_DTOValues() {
    return sg_QuotedStr(sg_GetServerDate(0)) + "," + sg_QuotedStr(sg_GetTime()) + "," +
           sg_QuotedStr(Session.UserCode) + "," + sg_QuotedStr(Session.MacID) + ")";
}

QString sg_DTOUpdate() {
    return "[DTODate]  = " + sg_QuotedStr(sg_GetServerDate(0)) + "," + "[DTOTime]  = " + sg_QuotedStr(sg_GetTime()) +
           "," + "[DTOUser]  = " + sg_QuotedStr(Session.UserCode) + "," + "[DTOMacID] = " +
           sg_QuotedStr(Session.MacID);
}

namespace {
ServerDateSource& serverDateSource() {
    static ServerDateSource source;
    return source;
}
}  // namespace

void sg_SetServerDateSource(ServerDateSource source) { serverDateSource() = std::move(source); }

QString sg_ServerDateText() {
    if (serverDateSource()) return serverDateSource()();
    return platform::serverClock().now().date().toString(QStringLiteral("yyyy/MM/dd"));
}

QString sg_GetServerDate(int Days) {
    const QString text = sg_ServerDateText();
    const QDate date = QDate::fromString(sg_Trim(text), QStringLiteral("yyyy/M/d"));
    // Writing an invalid date would stamp rows with an empty date; the caller gets the error.
    if (!date.isValid()) throw std::runtime_error(("'" + text + "' is not a valid date").toStdString());
    return date.addDays(Days).toString(QStringLiteral("yyyy/MM/dd"));
}

QString sg_GetTime() { return platform::workstationClock().now().time().toString(QStringLiteral("HH:mm:ss")); }

QString sg_DateDigits(const QString& Date) {
    const QString date = Date.isEmpty() ? sg_GetServerDate(0) : Date;
    return date.left(4) + date.mid(5, 2) + date.right(2);
}

QString sg_DateTimeStamp() { return sg_DateDigits(QString()) + "-" + sg_GetTime().remove(':'); }

QString sg_TimeStamp() {
    const QDateTime now = platform::workstationClock().now();
    const QDate d = now.date();
    const QTime t = now.time();
    return QString::asprintf("%4d%2.2d%2.2d%2.2d%2.2d%2.2d%3.3d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second(), t.msec());
}

// ---------------------------------------------------------------------------------------------
// Text routines

QString sg_ExtractCode(const QString& Text, const QString& Delim, const QString& Mode) {
    QString code;
    for (const QChar ch : Text) {
        if (QString(ch) == Delim) break;
        code += Mode == QLatin1String("N") ? sg_Trim(QString(ch)) : QString(ch);
    }
    return sg_Trim(code);
}

namespace {

// The code of an item that keeps none of its own: the text before the separator " - " that the
// "code - description" form puts after the code, else the whole text; trimmed.
QString codeOfItemText(const QString& Text) {
    const qsizetype at = Text.indexOf(QLatin1String(" - "));
    return sg_Trim(at < 0 ? Text : Text.left(at));
}

}  // namespace

void sg_AddCodeItem(QComboBox* Combo, const QString& Code, const QString& Text) { Combo->addItem(Text, Code); }

QString sg_ItemCode(const QComboBox* Combo, int Index) {
    if (Index < 0 || Index >= Combo->count()) return {};
    const QVariant kept = Combo->itemData(Index);
    return kept.isValid() ? kept.toString() : codeOfItemText(Combo->itemText(Index));
}

QString sg_ComboCode(const QComboBox* Combo) { return sg_ItemCode(Combo, Combo->currentIndex()); }

int sg_FindComboIndex(const QString& Code, const QStringList& Items, bool CodeOnly) {
    const QString wanted = sg_Trim(Code);
    for (int i = 0; i < Items.size(); ++i) {
        const QString key = CodeOnly ? codeOfItemText(Items[i]) : sg_Trim(Items[i]);
        if (key == wanted) return i;
    }
    return -1;
}

int sg_FindComboIndex(const QString& Code, const QComboBox* Combo, bool CodeOnly) {
    const QString wanted = sg_Trim(Code);
    for (int i = 0; i < Combo->count(); ++i) {
        const QString key = CodeOnly ? sg_ItemCode(Combo, i) : Combo->itemText(i);
        if (sg_Trim(key) == wanted) return i;
    }
    return -1;
}

QString sg_PadLeft(const QString& Text, QChar Ch, int Len) {
    return Text.size() >= Len ? Text : QString(Len - Text.size(), Ch) + Text;
}

double sg_NumericValue(const QString& Text) {
    if (sg_Trim(Text).isEmpty()) return 0;
    for (const QChar ch : Text)
        if (!((ch >= '0' && ch <= '9') || ch == '.' || ch == '-')) return 0;
    const std::string digits = Text.toStdString();
    double value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size())
        throw std::invalid_argument("'" + digits + "' is not a valid floating point value");
    return value;
}

void sg_ResetGrid(QTableWidget* Grid, bool HasFooter, int Mode) {
    if (!Grid) return;
    const int columns = Grid->columnCount();
    const int dataRows = Grid->rowCount() - (HasFooter ? 1 : 0);
    for (int row = 0; row < dataRows; ++row)
        for (int column = 0; column < columns; ++column)
            if (QTableWidgetItem* item = Grid->item(row, column)) {
                item->setText(QString());
                item->setBackground(QBrush());
            }
    if (Mode != 0 && Mode != 1) return;
    Grid->setRowCount(HasFooter ? 2 : 1);
    if (!HasFooter) return;
    for (int column = 0; column < columns; ++column)
        if (Mode == 0 || !Grid->isColumnHidden(column))
            if (QTableWidgetItem* item = Grid->item(1, column)) item->setText(QString());
}
