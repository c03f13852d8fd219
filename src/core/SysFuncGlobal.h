#pragma once

// The program-wide routines every part shares: machine configuration, connection string and
// session file; the SQL batch buffer, time stamps, dates and small text routines.

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QTableWidget;

// Cuts every character up to and including the blank (controls too) from both ends, nothing else.
QString sg_Trim(const QString& Text);

// Machine configuration file, connection string and session file. False when the file is
// missing, or is there but cannot be read: then Unreadable (when given) says why, with the
// system's reason; it is emptied otherwise.
bool sg_ReadMachineConfig(QString* Unreadable = nullptr);
QString sg_BuildConnectString(const QString& Host, const QString& DBName, const QString& User,
                              const QString& Pswd, const QString& Connector, const QString& OnAzure);
QString sg_SessionFileName();  // the session file of the moment (Windows path)
void sg_WriteSession(const QString& Key, const QString& Value);  // throws std::runtime_error
QString sg_ReadSession(const QString& Key);

// SQL batch buffers 1 and 2 (Session.SQLBatch).
void sg_ClearSQL();
bool sg_AddSQL(const QString& SQL, const QString& Mode);
QString sg_BatchText(int Buffer);  // the buffer's lines joined by line breaks, as the executors send it

// Names Value, put into a statement of buffer 1 as a quoted text (a password, say), a secret of
// the batch: the batch runs as it is, and its error file shows each literal of that value as
// '********'. The names go with the buffer's lines and are emptied with them (sg_ClearSQL,
// sg_AddSQL "NEW", the executor that takes the batch): name the value after the statement that
// holds it is added. An empty value is no secret.
void sg_AddSQLSecret(const QString& Value);

// A batch as an executor takes it from its buffer.
struct TSQLBatch {
    QString Text;         // what runs: the lines joined by line breaks
    QStringList Secrets;  // the values named by sg_AddSQLSecret
    // Text as the error file keeps it: each text literal that stands for a secret as '********'
    // (N'********' for a national one), everything else as it ran.
    QString ErrorFileText() const;
};
TSQLBatch sg_TakeBatch(int Buffer);  // the buffer and its secrets are emptied

// A text value as an SQL literal: each ' doubled, the whole enclosed in '.
QString sg_QuotedStr(const QString& Value);
// The values quoted, joined by Separator.
QString sg_QuotedList(const QStringList& Values, const QString& Separator = QStringLiteral(", "));

// Stamp fragments for INSERT and UPDATE.
QString sg_DTOValues();
QString sg_DTOUpdate();

// The server's date ("yyyy/mm/dd", or "Not Found") comes from this source. Until the data modules
// install the query on the common database, the server clock answers.
using ServerDateSource = std::function<QString()>;
void sg_SetServerDateSource(ServerDateSource source);  // empty restores the server clock
QString sg_ServerDateText();

// Throws std::runtime_error when the server's date is no date (e.g. "Not Found").
QString sg_GetServerDate(int Days);
QString sg_GetTime();
QString sg_DateDigits(const QString& Date);
QString sg_DateTimeStamp();
QString sg_TimeStamp();

// The part of Text before the first Delim, trimmed; Mode "N" drops the blanks inside it too.
QString sg_ExtractCode(const QString& Text, const QString& Delim, const QString& Mode);

// Lists of codes: items "code - description" that keep their code with them. The code read back
// is the item's own code, whole, also when the code holds a "-". An item that keeps no code (a
// blank first item, a fixed list of items) gives the text before its first " - ", trimmed (the
// whole text trimmed when it has none).
// Adds the item Text keeping Code (as given) as its code.
void sg_AddCodeItem(QComboBox* Combo, const QString& Code, const QString& Text);
// The code of item Index; empty for an index that is no item.
QString sg_ItemCode(const QComboBox* Combo, int Index);
// The code of the chosen item; empty when none is chosen.
QString sg_ComboCode(const QComboBox* Combo);
// The index of the first item whose key equals Code, both trimmed and compared with letter case;
// -1 when none does. The key is the item's code when CodeOnly (a list of texts has no kept codes:
// the text before " - "), else the whole item.
int sg_FindComboIndex(const QString& Code, const QStringList& Items, bool CodeOnly);
int sg_FindComboIndex(const QString& Code, const QComboBox* Combo, bool CodeOnly);
QString sg_PadLeft(const QString& Text, QChar Ch, int Len);
// Throws std::invalid_argument for a text that passes the character test but is no number.
double sg_NumericValue(const QString& Text);

// Empties a work grid: its header is the grid's own header, so the grid's row 1 is the table's
// row 0. Every data row loses its colour and its text (hidden columns too); Mode 0 then leaves one
// data row (two with a footer, the footer emptied), Mode 1 the same with the footer emptied over
// the visible columns only, any other Mode keeps the row count.
void sg_ResetGrid(QTableWidget* Grid, bool HasFooter, int Mode);
