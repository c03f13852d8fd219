#pragma once

// FLT300: the courier list of the current company, with each courier's number of vehicles; the
// courier's vehicles are kept in FLT300B.

#include "fleet/ListScreen.h"

class TfrmFLT300 : public TListScreen {
    Q_OBJECT
public:
    explicit TfrmFLT300(QWidget* parent = nullptr);

    QAction* actVehicles;

    void BuildGrid() override;
    // The current courier's vehicles (FLT300B), then the couriers again with their counts;
    // nothing without a current courier.
    void VehiclesExecute();

protected:
    std::unique_ptr<TFleetEditor> CreateEditor() override;
};
