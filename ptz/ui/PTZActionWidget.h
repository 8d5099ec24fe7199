#pragma once

#include "BaseWidget.h"

#include <QVariant>

// The editors of the PTZ panel's editing frame: the preset editor (type 0)
// and the cruise editor (type 1). Each keeps its own copy of the panel's
// presets and cruises and hands back what is to be saved or deleted as a
// QVariant ("presetList", "OstrelTour"); an invalid QVariant means there is
// nothing to save or delete.
class PTZActionWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit PTZActionWidget(QWidget *parent = nullptr);

    // Loads data; the key tells what it is and which entry to select.
    virtual void setActionData(const int &key, QVariant data) = 0;
    // The data to save or delete, and a number through the pointer.
    virtual QVariant getActionData(int *number) = 0;
    // Clears the editor after a delete.
    virtual void clearActionData() = 0;
    // The highest preset number offered, or the most points of a cruise.
    virtual void setMaxCount(int count) = 0;

    int actionType() const { return m_nActionType; }

protected:
    int m_nActionType = 0;
};
