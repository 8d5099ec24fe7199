#pragma once

#include "BaseWidget.h"
#include "CompareCardInfo.h"

#include <QImage>
#include <QPixmap>

#include <optional>

class QFrame;
class QLabel;

// The detail panel of live plate recognition: the latest plate hit's
// picture, camera, time, plate, library and validity. Each fill replaces
// every value; a language change keeps them, in the new language. The panel keeps its one scaled picture itself and leaves
// the program's shared pixmap cache alone. GUI thread only.
class LicensePlateDetails : public BaseWidget
{
    Q_OBJECT

public:
    explicit LicensePlateDetails(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

    // Fills the panel from a hit, its decoded snapshot and the camera name
    // the page found for it.
    void setPlateHitInfo(const CompareCardInfo &hit, const QString &cameraName, const QImage &picture);

    QLabel *pictureLabel() const { return m_minImage; }
    QString cameraText() const;
    QString timeText() const;
    QString plateText() const;
    QString libraryText() const;
    QString validityText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    // The hit's picture stretched to the panel's width minus 20 by 50.
    void showPicture();
    // The hit's texts in the current language.
    void showHitTexts();

    QImage m_source;
    std::optional<CompareCardInfo> m_hit; // the hit shown
    QString m_cameraName;
    QPixmap m_picture;
    QLabel *m_title = nullptr;
    QLabel *m_minImage = nullptr;
    QLabel *m_cameraCaption = nullptr;
    QLabel *m_timeCaption = nullptr;
    QLabel *m_plateCaption = nullptr;
    QLabel *m_libraryCaption = nullptr;
    QLabel *m_validityCaption = nullptr;
    QLabel *m_labelCamera = nullptr;
    QLabel *m_labelTime = nullptr;
    QLabel *m_labelLicensePlate = nullptr;
    QLabel *m_labelLicensePlateLib = nullptr;
    QLabel *m_labelValidTime = nullptr;
    QList<QFrame *> m_lines;
};
