#pragma once

#include "BaseWidget.h"
#include "ZqLayoutInfo.h"

#include <OstrelMessages.h>
#include <OstrelOperatorType.h>

#include <QVariant>

class LayoutWindow;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class ZqListWidget;
class ZqMessageDialog;
class ZqTreeView;

// The layout manager page (function 4): the user's saved layouts on the
// left; on the right the chosen layout (name, tour interval, its grid), or,
// while creating or editing one, the name field, the interval, the nine
// grid buttons, the organization tree to drag channels from and the grid
// editor. Every change goes to the platform through the layout store; the
// list follows this page's changes and other pages' adds (by layout id),
// not other pages' updates and deletes until it is opened again. GUI
// thread only.
class LayoutManage : public BaseWidget
{
    Q_OBJECT

public:
    // What slot_save does.
    enum SaveMode { SaveNone = -1, SaveAdd = 0, SaveUpdate = 1, SaveDelete = 2 };
    // Which widgets the right side shows.
    enum PageState { StateEmpty, StateView, StateNew, StateEdit };

    explicit LayoutManage(QWidget *parent = nullptr);
    ~LayoutManage() override;

    void initForm() override;
    void initTranslation() override;

    PageState pageState() const { return m_state; }
    int saveMode() const { return m_nSaveMode; }
    const ZqLayoutInfo &currentLayout() const { return m_objCurrentLayout; }
    // Interval text of a polling index ("TK_NoUse" for any unknown one).
    static QString intervalText(int pollingTime);

signals:
    void sendLayoutType(const int &mode);
    void sendSelectedLayout(const QVector<LayoutinfoStruct> &cells, const int &mode, const bool &isEditable);

public slots:
    void slot_selectedLayout(QVariant data);
    void slot_addLayoutInfo(ZqLayoutInfo &layout, const int &functionId);
    void slot_signalDeviceInfoChanged(OstrelDevice device, OstrelOperatorType type);
    void slotDeviceInfoChanged(OstrelDevice device, OstrelOperatorType type);
    void slot_add();
    void slot_layout1() { chooseMode(1); }
    void slot_layout2() { chooseMode(2); }
    void slot_layout3() { chooseMode(3); }
    void slot_layout4() { chooseMode(4); }
    void slot_layout5() { chooseMode(5); }
    void slot_layout6() { chooseMode(6); }
    void slot_layout7() { chooseMode(7); }
    void slot_layout8() { chooseMode(8); }
    void slot_layout9() { chooseMode(9); }
    bool slot_save();
    void slot_cancel();
    void slot_edit();
    void slot_delete();
    void slot_confirmToDelete();
    void slot_confirmToSave();
    void slot_signalCanceled();

private:
    void buildForm();
    void applyStyles();
    void loadLayoutList();
    void initDeviceTree();
    void fillIntervalCombo(bool isFiveSecondsOffered);
    void showState(PageState state);
    void showNewLayoutState();
    void showLayout(const ZqLayoutInfo &layout, bool isEditable);
    void chooseMode(int number);
    // Replaces the layout with the platform's stored form of it (the cells
    // then carry the channel names), through a new list request.
    void refreshFromPlatform(ZqLayoutInfo &layout);
    int saveNewLayout(ZqLayoutInfo &record);
    int updateCurrentLayout(ZqLayoutInfo &record);
    int deleteCurrentLayout(const ZqLayoutInfo &record);
    void setTitleText(const QString &text);
    // Runs once the event loop turns after a device's kind-1 announcement
    // (see Layoutwidget): only a device gone by then strips the layouts.
    void removeChannelsOfDeletedDevice(int deviceId, const QVector<int> &channelIds);

    PageState m_state = StateEmpty;
    ZqLayoutInfo m_objCurrentLayout;
    int m_nSaveMode = SaveNone;
    ZqMessageDialog *m_pDeleteDialog = nullptr;
    ZqMessageDialog *m_pSaveDialog = nullptr;
    // The form's widgets, named as the style sheets and tests find them.
    struct Form {
        QLabel *labelLayoutList = nullptr;
        QPushButton *pushButtonAddItem = nullptr;
        ZqListWidget *listWidgetLayout = nullptr;
        QWidget *widget_6 = nullptr;
        QPushButton *pushButtonAddLayout = nullptr;
        QWidget *widget_2 = nullptr;
        QLabel *labelTitleText = nullptr;
        QPushButton *pushButtonEdit = nullptr;
        QPushButton *pushButtonDelete = nullptr;
        QPushButton *pushButtonSave = nullptr;
        QPushButton *pushButtonCancel = nullptr;
        QFrame *line = nullptr;
        QWidget *widget_3 = nullptr;
        QLabel *labelDevice = nullptr;
        ZqTreeView *treeViewOrganization = nullptr;
        QLabel *labelLayoutName = nullptr;
        QLabel *labelName = nullptr;
        QLineEdit *lineEditName = nullptr;
        QLabel *labelInterval = nullptr;
        QLabel *labelTime = nullptr;
        QComboBox *comboBoxTime = nullptr;
        LayoutWindow *widgetLayout = nullptr;
        QWidget *widget_5 = nullptr;
        QPushButton *pushButtonLayout[9] = {};
    };
    Form m_ui;
};
