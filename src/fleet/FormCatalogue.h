#pragma once

// Every screen of the program, each opened as a user meets it, over a signed-in main window: the
// main window, each list and editor, the sign-in forms and every dialog. The screenshot tool
// renders each one to a picture; the layout test checks that each fits the screen and shows its
// texts whole. A new screen joins with one line in the table of FormCatalogue.cpp.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;
class TfrmMAIN000;

struct TFormEntry {
    // The picture of each form the entry shows, in the order they are shown whole: a form opened
    // from another one comes before it. An empty name shows that form without a picture.
    QStringList Names;
    // Opens the screen: a modal form is shown (and closed again by the walk), an MDI screen or
    // the main window stays open until its picture is taken.
    std::function<void(TfrmMAIN000& Main)> Open;
    // Done to the first form before its picture: a key the user presses, a list opened.
    std::function<void(QWidget* Form)> Prepare;
};

const std::vector<TFormEntry>& flt_FormCatalogue();

// Called with each form while it is shown, settled and laid out.
using TFormVisitor = std::function<void(const QString& Name, QWidget* Form)>;

// Opens the entries of the catalogue in turn over Main (those named in Only, or all when Only is
// empty), calls Visit with each form it shows, then closes the form (a modal one as if cancelled,
// an MDI screen by its close) and the screens the entry opened. Returns what did not go as the
// catalogue says: an entry that showed fewer forms than it names, or a form it does not name (a
// dialog that popped up unasked, such as an error).
QStringList flt_VisitForms(TfrmMAIN000& Main, const TFormVisitor& Visit, const QStringList& Only = {});
