#pragma once

// The shared actions of the list screens (add, update, delete, exit and the grid's own) in one
// place, so every screen's buttons and menus act alike. It holds no database.

#include <QObject>

class QAction;

class TsData : public QObject {
    Q_OBJECT
public:
    explicit TsData(QObject* parent = nullptr);
    ~TsData() override;

    QAction* acAdd = nullptr;
    QAction* acUpdate = nullptr;
    QAction* acDelete = nullptr;
    QAction* acExit = nullptr;
    QAction* acGridCustom = nullptr;
    QAction* acGridPrint = nullptr;
    QAction* acGridExcel = nullptr;
    QAction* acGridRestore = nullptr;
};

extern TsData* sData;
