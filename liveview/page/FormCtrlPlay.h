#pragma once

#include "liveviewOperatorWinWidget.h"

class FormSaveLayout;
class QHBoxLayout;
class QMenu;
class QPushButton;

// The bar of buttons under the live grid: grid modes (the larger ones behind
// the expand button), save the grid as a layout, pause and resume the layout
// tour, full screen. The layout buttons stay disabled until the grid reports
// that enough windows are ready for the chosen mode. It never registers as
// an operator panel, so the selection is not its business. GUI thread only.
class FormCtrlPlay : public liveviewOperatorWinWidget
{
    Q_OBJECT

public:
    explicit FormCtrlPlay(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void setCurrentWindow(const int &, const int &, const bool &) override { }
    void start3DPositioning(const int &, const int &, QVector<int>) override { }

    void setFullScreenTip(bool isFullScreen);
    void hideSaveAndLoopButtons();

    // The mode a layout button selects, in the order of layoutButtons().
    static const QVector<int> &buttonModes();
    QVector<QPushButton *> layoutButtons() const;
    QPushButton *button(const QString &objectName) const;
    QWidget *largerGrids() const { return m_widget; }
    bool isLooping() const { return m_looping; }
    int initedWindowCount() const { return m_initedWindowCount; }
    QMenu *saveMenu() const { return m_saveMenu; }
    FormSaveLayout *saveForm() const { return m_saveForm; }

signals:
    void selectedLayoutMode(int);
    void fullScreen();
    void startScan(bool);
    void upLoop();
    void downLoop();
    void saveCurrentLayout(QString);
    void saveLayoutResult(int);
    void layoutNameIsNull();

public slots:
    void slot_showLoopButton(bool p_bShow, int p_nPollingTime);
    void slot_saveLayoutResult(int p_nError);
    void slot_setLayoutButtonEnabled(int p_nInitedWndCount, bool p_bEnabled);
    void slot_setLayoutButtonEnabled(int p_nInitedWndCount);
    void slot_clickSaveButton();
    void slot_loop();
    void slot_upLoop();
    void slot_downLoop();
    void slot_expand();
    void slot_layout1();
    void slot_layout4();
    void slot_layout6();
    void slot_layout8();
    void slot_layout9();
    void slot_layout16();
    void slot_layout25();
    void slot_layout32();
    void slot_layout36();
    void slot_layout64();
    void slot_fullScreen();

protected:
    // Opens the save menu modally at the point; a test opens it without
    // waiting.
    virtual void execMenu(QMenu *menu, const QPoint &at);

private:
    QPushButton *addButton(QHBoxLayout *layout, const char *name);
    void selectMode(int mode);
    void setStated(QPushButton *button, const char *state);

    bool m_looping = false;
    int m_initedWindowCount = 0;
    QMenu *m_saveMenu = nullptr;
    FormSaveLayout *m_saveForm = nullptr;
    QWidget *m_widget = nullptr;
    QPushButton *m_loop = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_upLoop = nullptr;
    QPushButton *m_downLoop = nullptr;
    QPushButton *m_expand = nullptr;
    QPushButton *m_fullscreen = nullptr;
    QVector<QPushButton *> m_layoutButtons;
};
