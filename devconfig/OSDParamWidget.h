#pragma once

#include "BaseWidget.h"

#include <OstrelMessages.h>

#include <QMap>
#include <QPointer>
#include <QSize>
#include <QStringList>

#include <vector>

class OsdMoveWidget;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class ZqMessageDialog;

// The right half of the OSD tab: a channel's on-screen display items (time,
// device name, custom text lines), each switched on or off and placed by a
// draggable label over the preview, and the text style all items share. The
// frame hands it the device's OSD ability and list and, on Apply, sends the
// list getOsdParam collects; the page sends nothing.
//
// Items have 1-based indexes, the positions in the device's list: 1 the
// time (type 4), 2 the fixed custom row, 3 the device name (type 1), 4 and
// up further custom lines (type 5). At most (maximum - 2) custom lines exist.
// Records of other types that no item stands for go back as loaded.
//
// Labels are children of the label parent (the OSD tab, which also holds the
// preview) and are placed in its coordinates: device x and y are the
// percent of the preview's size measured from the point (10, 10). A resize
// of the preview keeps every label's place in percent and every edit.
// GUI thread only.
class OSDParamWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit OSDParamWidget(QWidget *parent = nullptr);
    ~OSDParamWidget() override;

    void setOsdLabelParent(QWidget *parent) { m_labelParent = parent; }
    void setOsdVideoWin(QWidget *preview);
    void setOsdAbility(OstrelGetOSDAbilityResponseMessage ability);
    void loadOsdParam(const OstrelGetOSDResponseMessage &answer);
    // The list to send, as many records as the maximum. False, with out
    // untouched, when no list was loaded yet: nothing is to be written then.
    bool getOsdParam(std::vector<OstrelOSD> &out);
    // Whether the list to send differs from the one loaded or last written
    // (positions within a percent, the rounding of a resize).
    bool isParamChanged();
    // After a write the device took: the written list is the saved one.
    void markSaved(const std::vector<OstrelOSD> &written);
    // Back to the list as loaded, dropping every edit.
    void restoreLoaded();
    // The longest custom text a line takes; the device's label holds no more.
    static constexpr int kMaxTextLength = 32;

    // The page's parts, for its owner and tests.
    const QMap<int, OsdMoveWidget *> &labels() const { return m_osdLabels; }
    const QMap<int, QCheckBox *> &customChecks() const { return m_customChecks; }
    const QMap<int, QLineEdit *> &customEdits() const { return m_customEdits; }
    const QMap<int, QPushButton *> &customButtons() const { return m_customButtons; }
    ZqMessageDialog *messageDialog() const { return m_messageDialog; }
    int maximum() const { return m_osdAbility.max_count; }

    // Placement: a device position (percent) to a label position, and back,
    // for a reference size (the preview's).
    static QPoint deviceToLabel(int x, int y, const QSize &reference);
    static QPoint labelToDevice(const QPoint &label, const QSize &reference);

signals:
    // Declared for the owner; the page never emits it.
    void deviceNameUpdateByOsdSignal();

public slots:
    void slot_addOsdItem(bool checked = false);
    void slot_subOsdItem(bool checked = false);
    void slot_time(bool checked);
    void slot_name(bool checked);
    void slot_customBase(bool checked);
    void slot_timeFormatChanged(int index);
    void slot_fontSizeChanged(int index);
    void slot_fontAplhaChanged(int index);
    void slot_lineEditChanged(const QString &text);

protected:
    void initForm() override;
    void initTranslation() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QStringList fontSizeTexts();
    static QString transparencyText(int value);
    void buildForm();
    void applyOsdAbility();
    void clearOsdItems();
    void addCustomItem(int index, const QString &text);
    void addCustomLabel(int index, const QString &text);
    OsdMoveWidget *makeLabel(int index, const QString &text, const QPoint &position);
    void placeLabel(int index, const OstrelOSD &record);
    int selectedFontSize() const;
    QSize referenceSize() const;
    void showEmptyTextMessage();
    void closeLabel(int index);

    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_itemWidget = nullptr;
    QGridLayout *m_itemGrid = nullptr;
    QCheckBox *m_time = nullptr;
    QCheckBox *m_name = nullptr;
    QCheckBox *m_custom = nullptr;
    QLineEdit *m_baselineEdit = nullptr;
    QPushButton *m_addButton = nullptr;
    QFrame *m_line = nullptr;
    QLabel *m_alignmentText = nullptr;
    QComboBox *m_alignmentScheme = nullptr;
    QLabel *m_timeFormatText = nullptr;
    QComboBox *m_timeFormat = nullptr;
    QLabel *m_charactersText = nullptr;
    QComboBox *m_charactersFont = nullptr;
    QComboBox *m_fontTransparent = nullptr;
    QComboBox *m_fontColor = nullptr;
    QCheckBox *m_brightBack = nullptr;

    QMap<int, OsdMoveWidget *> m_osdLabels;
    QMap<int, QCheckBox *> m_customChecks;
    QMap<int, QLineEdit *> m_customEdits;
    QMap<int, QPushButton *> m_customButtons;
    std::vector<OstrelOSD> m_customOsds;
    OstrelGetOSDAbilityResponseMessage m_osdAbility;
    OstrelGetOSDResponseMessage m_osdParam;
    OstrelGetOSDResponseMessage m_loadedAnswer;
    std::vector<OstrelOSD> m_savedList; // what the device holds, as getOsdParam gives it
    bool m_hasOsdParam = false;
    QPointer<QWidget> m_labelParent;
    QPointer<QWidget> m_osdVideoWin;
    ZqMessageDialog *m_messageDialog = nullptr;
};
