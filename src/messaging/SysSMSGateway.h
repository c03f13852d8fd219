#pragma once

// One text message to one cellphone number, through the form-post gateway or the provider's REST
// API as SYS parameter 238 chooses. The number's format is checked before anything is sent.
// Nothing here raises or shows a dialog: a failed send returns False and leaves the reason in
// SmsSend.ErrorText.
//
// Calling order: smsgw_ClearSend, set To and Text (and From for a particular sender),
// smsgw_Send.

#include <QString>

struct TSmsSend {
    QString From;       // sender shown to the recipient (form-post gateway only)
    QString To;         // recipient's cellphone number
    QString Text;       // message text
    QString ErrorText;  // reason of the last failed send; a successful send leaves it
};
extern TSmsSend SmsSend;

void smsgw_ClearSend();
// Ten digits as 3, 3 and 4, an optional "(" before and ")" after the first group and one
// optional "-", "." or U+25CF after each of the first two groups; nothing before or after.
bool smsgw_CheckCellNo(const QString& CellNo);
// The first member Name (case counts) of the JSON object in Reply, as text: a string's
// characters, a number as written, "True"/"False" for Booleans; empty when the reply is not one
// JSON object, has no such member, or its value is null, an object or an array.
QString smsgw_GetJSONValue(const QString& Reply, const QString& Name);
bool smsgw_SendFormPost();
bool smsgw_SendREST();
bool smsgw_Send();

// The milliseconds the form-post gateway waits for its reply.
constexpr int kFormPostTimeOut = 30000;
