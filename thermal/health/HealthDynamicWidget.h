#pragma once

#include "BaseWidget.h"
#include "HealthDynamicInfo.h"

#include <OstrelMessages.h>

#include <map>
#include <memory>

class FileTransStateChangedEvent;
class QListWidget;
class QListWidgetItem;

// A person's over-temperature diagnoses as cards, newest completed
// download on top, at most 50. Each snapshot is downloaded from the
// analysis server that holds it.
//
// Every download owns a copy of its diagnosis, kept here under its task id
// until its final report. A new query or a clear cancels the outstanding
// downloads, so a late report of another person is dropped.
class HealthDynamicWidget : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxCards = 50;

    explicit HealthDynamicWidget(QWidget *parent = nullptr);
    ~HealthDynamicWidget() override;

    void queryDynamics(int personId);
    void clearDynamics();
    void startDownloadPic(const OvertempDiagnosis &diagnosis);
    void processTransEvent(FileTransStateChangedEvent *event);
    void addDynamicItem(const HealthDynamicInfo &info);
    // The card of a completed diagnosis (its snapshot at localPath).
    static HealthDynamicInfo infoOf(const OvertempDiagnosis &diagnosis, const QString &localPath);

    QListWidget *list() const { return m_list; }
    int pendingDownloads() const { return int(m_downloads.size()); }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void initForm() override;
    void initTranslation() override;

private slots:
    void itemClicked(QListWidgetItem *item);

private:
    void cancelDownloads();

    QListWidget *m_list = nullptr;
    std::vector<OvertempDiagnosis> m_diagnoses;
    // Outstanding downloads: task id -> the diagnosis with its local path.
    std::map<int, std::unique_ptr<OvertempDiagnosis>> m_downloads;
};
