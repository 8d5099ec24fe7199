#pragma once

#include "PTZActionWidget.h"

#include <PtzPresetItem.h>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

// The cruise editor: the camera's cruises in a combo box, the selected
// cruise's name and its points as rows of preset and dwell time. The current
// row carries a preset combo box and a dwell-time edit. It works on a copy
// of the panel's cruises; selecting another cruise drops unsaved edits, and
// save hands the selected cruise to the panel.
class CuriseActionListWidget : public PTZActionWidget
{
    Q_OBJECT

public:
    explicit CuriseActionListWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    // key -100: the presets (a "presetList"); any other key but -1: the
    // cruises (an "OstrelTourList") with the position to show.
    void setActionData(const int &key, QVariant data) override;
    QVariant getActionData(int *number) override;
    void clearActionData() override;
    void setMaxCount(int count) override;

    // The working copy, for the panel's tests and the save.
    const OstrelTourList &tours() const { return m_tours; }

private slots:
    void slot_presetIndexChanged(int p_nIndex);
    void slot_upPos();
    void slot_downPos();
    void slot_addItem();
    void slot_subtractItem();
    void slot_lineEditCruiseChanged();
    void slot_currentItemChanged(QTableWidgetItem *current, QTableWidgetItem *previous);
    void slot_presetComboboxChanged(QString text);
    void slot_timeComboboxChanged(QString text);
    void slot_getCruiseValue() { }
    void slot_getWaitTime() { }
    void slot_itemClicked(QTableWidgetItem *) { }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The selected cruise of the working copy, or null.
    OstrelTour *selectedTour();
    void fillCruiseBox(int selected);
    void fitColumns();
    // The number the cruise at this position is shown with: its own number
    // plus one, as in the panel's list.
    QString shownNumber(int position) const;
    // The name a point's row shows: its own, else that of the preset of its
    // number, else the default name of that number.
    QString presetNameOf(const ST_TourPoint &point) const;
    void fillTable();
    void setTableHeight(int rows, bool isEmptyRow);
    void openRowEditors(int row);
    void removeRowEditors();
    void moveRow(int offset);
    void setCurrentRowQuietly(int row);
    ST_TourPoint newPoint(int fourthValue) const;
    void connectTable(bool isConnected);

    QComboBox *m_pComboCruise = nullptr;
    QLineEdit *m_pLineEditCruise = nullptr;
    QPushButton *m_pButtonUp = nullptr;
    QPushButton *m_pButtonDown = nullptr;
    QPushButton *m_pButtonAdd = nullptr;
    QPushButton *m_pButtonSub = nullptr;
    QTableWidget *m_pTable = nullptr;
    QComboBox *m_pRowCombo = nullptr; // the current row's editors
    QLineEdit *m_pRowEdit = nullptr;
    int m_nEditorRow = -1;

    int m_nMaxCount = -1;
    int m_nShownRows = -1;
    bool m_isAddLocked = false; // the point limit was reached
    PtzPresetList m_presets;
    OstrelTourList m_tours;
    OstrelTourList m_savedTours;
};
