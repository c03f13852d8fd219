#pragma once

// FLT200: the employee list of the current company.

#include "fleet/ListScreen.h"

class TfrmFLT200 : public TListScreen {
    Q_OBJECT
public:
    explicit TfrmFLT200(QWidget* parent = nullptr);

    void BuildGrid() override;

protected:
    std::unique_ptr<TFleetEditor> CreateEditor() override;
};
