#pragma once

// FLT100: the vehicle list of the current company.

#include "fleet/ListScreen.h"

class TfrmFLT100 : public TListScreen {
    Q_OBJECT
public:
    explicit TfrmFLT100(QWidget* parent = nullptr);

    void BuildGrid() override;

protected:
    std::unique_ptr<TFleetEditor> CreateEditor() override;
};
