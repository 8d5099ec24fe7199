#pragma once

#include "BaseWidget.h"

#include <OstrelMessages.h>

#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <vector>

class FileTransStateChangedEvent;
class FormAlarmVideoWidget;
class Piclab;
class PictureBrowser;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class SearchTimeWindow;
class QLineEdit;
class QPushButton;
class QTimer;
class ZqFlowView;
class ZqLoaddingWidget;
class ZqPageToolView;
class ZqTreeView;

// The person and vehicle tab of AI search: searches the snapshot store of
// the analysis servers by attributes (vehicle: colours, brand, type, plate;
// pedestrian: gender, age group, non-motor vehicle) over the ticked
// multi-object cameras and a time range. One query asks one analysis server
// for one page; each record's thumbnail is downloaded and shown as a card.
// A click downloads the full picture into the detail panel with the
// record's attributes and a 30 s clip around the snapshot; the button on the
// picture opens the picture browser.
//
// The search ends when every thumbnail download of the page has ended, on
// stop, on a failed or empty query, or at the time limit. Only thumbnail
// downloads count toward it; a page change cancels the previous page's
// downloads, and events of tasks the page no longer holds are ignored. The
// detail panel and card size follow the kind of the search that produced the
// record. GUI thread only.
class PersonCarSearchWidget : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kAny = -99999;
    static constexpr int kStartDelayMs = 200;
    static constexpr int kSearchLimitMs = 20000;
    static constexpr int kDefaultPageSize = 50;

    explicit PersonCarSearchWidget(QWidget *parent = nullptr);
    ~PersonCarSearchWidget() override;

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;

    // The request the form stands for now, for a page.
    OstrelGetSnapInfoRequestMessage buildRequest(int page, int pageSize) const;
    // Tests shorten the start delay and the search limit.
    void setTimingForTest(int startDelayMs, int searchLimitMs);

    bool isSearching() const { return m_searching; }
    int cardCount() const { return m_cardRecords.size(); }
    QList<Piclab *> cards() const { return m_cardRecords.keys(); }
    const OstrelSnapRetrieval *recordOf(Piclab *card) const;
    int curRecordId() const { return m_curRecordId; }
    QString rawPicPath() const { return m_rawPicPath; }
    // Download tasks still held: task id to remote address.
    QMap<int, QString> pendingDownloads() const;
    int lastRequestedPage() const { return m_lastPage; }
    int lastRequestedSize() const { return m_lastSize; }
    QPushButton *carRadio() const { return m_carRadio; }
    QPushButton *personRadio() const { return m_personRadio; }
    QPushButton *searchButton() const { return m_pushButtonsearch; }
    QPushButton *colourButton(int number) const { return m_colourButtonsByNumber.value(number); }
    QCheckBox *allColourBox() const { return m_checkBox_all_color; }
    QCheckBox *nonMotorBox(int number) const;
    QComboBox *brandBox() const { return m_carBrandComboBox; }
    QComboBox *carTypeBox() const { return m_carTypeComboBox; }
    QComboBox *sexBox() const { return m_SexComboBox; }
    QComboBox *ageBox() const { return m_AgeComboBox; }
    QLineEdit *plateEdit() const { return m_carLincenseLineEdit; }
    QDateTimeEdit *startEdit() const { return m_dateTimeEditStart; }
    QDateTimeEdit *endEdit() const { return m_dateTimeEditEnd; }
    SearchTimeWindow *timeWindow() const { return m_timeWindow; }
    ZqTreeView *treeView() const { return m_treeView; }
    ZqPageToolView *pageTool() const { return m_widgetPageTool; }
    QLabel *detailLabel(const char *objectName) const;
    QWidget *carInfoWidget() const { return m_carInfoWidget; }
    QWidget *personInfoWidget() const { return m_personInfoWidget; }
    FormAlarmVideoWidget *videoWidget() const { return m_videoWidget; }
    PictureBrowser *pictureBrowser() const { return m_picBrowser; }
    QPushButton *pictureBrowserButton() const { return m_picBrowserBtn; }

public slots:
    void slot_GoToPage(int page, int pageSize);
    void on_pushButtonReset_clicked();
    void on_pushButtonsearch_clicked();
    void slot_DeviceInfoChanged(OstrelDevice device, OstrelOperatorType type);
    void slot_SearchOutTime();
    void slot_FuzzyQuery();
    void slot_GetSnapInfo(int page = 1, int pageSize = kDefaultPageSize);
    void slot_showPicInfo();
    // A card, and the detail panel, for a record of the last query.
    void slot_AddWidget(OstrelSnapRetrieval *record);
    void slot_ShowRawPIC(OstrelSnapRetrieval *record);
    void slot_switchPropertyWidget(QAbstractButton *button);
    void slot_showPicBrowser();
    void slot_closePicBrowser();
    void on_checkBox_all_color_toggled(bool isChecked);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct SnapDownloadJob;
    void buildForm();
    void initStyle();
    void initVideoWidget();
    void initDeviceTree();
    void fillConditionBoxes();
    void clearFlowLayout();
    void clearDetails();
    bool preStartSearch();
    int getYXAAndChannelsSelected();
    void downloadPic(const QString &address, const OstrelSnapRetrieval &record, int kind, bool isVehicle);
    void processTransEvent(FileTransStateChangedEvent *event);
    void checkSearchFinished();
    void endSearch(bool isFinished);
    // The bar from the answer's own paging: the manager's is shared, and the
    // downloads after a page let other requests run.
    void updatePageTool(const OstrelPaging &paging);
    void cancelDownloads();
    void addCard(const OstrelSnapRetrieval &record, bool isVehicle);
    void showRawPicture(const OstrelSnapRetrieval &record, bool isVehicle);
    void fillDetailLabels(const OstrelSnapRetrieval &record, bool isVehicle);
    void setSearchCtrlEnabled(bool isEnabled);
    void updateDateTimeLocale();

    QMap<Piclab *, OstrelSnapRetrieval> m_cardRecords;
    QSet<Piclab *> m_vehicleCards;
    QTimer *m_searchTimer = nullptr;
    QTimer *m_startTimer = nullptr;
    int m_searchLimitMs = kSearchLimitMs;
    int m_expectedCount = 0;
    int m_finishedCount = 0;
    int m_failedCount = 0;
    bool m_pagingBusy = false;
    bool m_searching = false;
    // Download tasks of the current page with their jobs.
    QMap<int, SnapDownloadJob *> m_downloadJobs;
    QMap<int, std::vector<std::string>> m_serverChannels;
    FormAlarmVideoWidget *m_videoWidget = nullptr;
    QPushButton *m_picBrowserBtn = nullptr;
    bool m_isBrowserButtonPlaced = false;
    PictureBrowser *m_picBrowser = nullptr;
    QString m_rawPicPath;
    QList<QPair<int, QPushButton *>> m_colorButtons;
    QMap<int, QPushButton *> m_colourButtonsByNumber;
    QList<QPair<int, QCheckBox *>> m_nonMotorChecks;
    int m_curRecordId = kAny;
    bool m_isCurRecordVehicle = true;
    ZqLoaddingWidget *m_loading = nullptr;
    QString m_curChannelUid;
    QPointer<Piclab> m_curCard;
    int m_lastPage = 0;
    bool m_isLastQueryVehicle = true;
    int m_lastSize = 0;

    QButtonGroup *m_kindButtons = nullptr;
    QPushButton *m_carRadio = nullptr;
    QPushButton *m_personRadio = nullptr;
    QDateTimeEdit *m_dateTimeEditStart = nullptr;
    QDateTimeEdit *m_dateTimeEditEnd = nullptr;
    SearchTimeWindow *m_timeWindow = nullptr;
    ZqTreeView *m_treeView = nullptr;
    QWidget *m_carPropertyWidget = nullptr;
    QWidget *m_personPropertyWidget = nullptr;
    QCheckBox *m_checkBox_all_color = nullptr;
    QComboBox *m_carBrandComboBox = nullptr;
    QComboBox *m_carTypeComboBox = nullptr;
    QComboBox *m_moveDirectComboBox = nullptr;
    QComboBox *m_orientationComboBox = nullptr;
    QLineEdit *m_carLincenseLineEdit = nullptr;
    QComboBox *m_SexComboBox = nullptr;
    QComboBox *m_AgeComboBox = nullptr;
    QPushButton *m_pushButtonReset = nullptr;
    QPushButton *m_pushButtonsearch = nullptr;
    ZqFlowView *m_marginWidget = nullptr;
    ZqPageToolView *m_widgetPageTool = nullptr;
    QLabel *m_BigPiclabel = nullptr;
    QWidget *m_carInfoWidget = nullptr;
    QWidget *m_personInfoWidget = nullptr;
    QWidget *m_videoArea = nullptr;
    // Captions and value labels by object name, with their text keys.
    QList<QPair<QWidget *, const char *>> m_texts;
};
