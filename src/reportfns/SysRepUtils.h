#pragma once

// The suite's second family of report-script functions, category "Zorvik Functions". It is
// registered after the first family (RepSys) and takes over eleven of its names; it adds the
// path of the logo image and a number of seconds as a time text.

#include "reportfns/RepSys.h"

namespace SysRepUtils {

class TSysReps : public TSysRepsFamily {
public:
    TSysReps() : TSysRepsFamily(QStringLiteral("Zorvik Functions")) {}
};

// Registers the family's 13 names, in their order.
void RegisterFunctions(TraFunctionRegistry& Registry = TraFunctionRegistry::Instance());

// "HH:mm:ss" of a number of seconds; hours are not cut to two digits, and a negative number is
// "-" and the text of its size.
QString SecToTimeText(qint64 aSeconds);

// The logo's path, Session.ImageFolder + "QBZLogo1.jpg". When no file is there and the folder is
// an absolute Windows path, its ".bak" copy is moved into place; the move never replaces a file,
// and a failed one is ignored.
QString ImgPathText();

}  // namespace SysRepUtils
