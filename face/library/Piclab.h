#pragma once

#include "BaseWidget.h"

#include <QImage>
#include <QMetaObject>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

// The small picture card of the face, plate and thermal pages: one picture,
// up to three lines, a tag, a check box and small buttons over the picture
// while the pointer rests on the card. The owner gives it a kind (1 to 13)
// right after construction; the kind decides which lines and buttons exist,
// the card's size and how it answers the mouse. The card knows nothing of
// persons or snapshots: it shows what it is given and reports clicks.
//
// An overlay button's click is connected only while the button is shown, so
// one click gives one signal. The card keeps its one scaled picture itself
// and leaves the process-wide pixmap cache alone (every icon uses it).
// Texts go into the lines as plain text. GUI thread only.
class Piclab : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kFixedWidth = 144;
    static constexpr int kFixedHeight = 200;
    static constexpr int kScanIntervalMs = 100;

    explicit Piclab(QWidget *parent = nullptr);

    void setType(int kind);
    int getType() const { return m_type; }

    // Loads through BoundedImageReader; a file that is refused or does not
    // decode changes nothing.
    void setPicture(const QString &path);
    // The same, with the reading and scaling done on a worker thread: the
    // card keeps what it shows until the picture is ready, then shows it
    // and emits pictureReady (false when the file was refused or did not
    // decode, which changes nothing). A later call, or deleting the card,
    // drops an earlier one's result.
    void setPictureAsync(const QString &path);
    // Shows a picture already read and scaled by loadScaled for this card's
    // size and kind (a null one changes nothing).
    void setScaledPicture(const QString &path, const QImage &scaled);
    // Reads and scales a picture for a card of this size and kind. Any
    // thread.
    static QImage loadScaled(const QString &path, const QSize &cardSize, int kind);
    // The same for a picture already read (null for a null one). Any thread.
    static QImage scaledFor(const QImage &image, const QSize &cardSize, int kind);
    QString getPicPath() const { return m_picPath; }
    bool hasPicture() const { return m_hasPicture; }
    // The picture as scaled for this card (null before a picture).
    QImage scaledPicture() const { return m_scaled; }

    void setFirstLabelText(const QString &text);
    void setSecondLabelText(const QString &text);
    void setThirdLabelText(const QString &text);
    QString getFirstLabelText() const;
    QString getSecondLabelText() const;
    QString getThirdLabelText() const;
    QString getTagText() const;
    void setTagText(const QString &text);
    void setTagVisible(bool isVisible);
    // The text is shown literally (escaped); an empty one drops the tip
    // given before.
    void setSecondLabelToolTip(const QString &text);
    void setTextAlignment(int alignment);
    void setThirdLabelStyleSheet(const QString &styleSheet);
    void setCardStyleSheet(const QString &styleSheet);
    void setPicScaledContents(bool isScaled);
    // For kinds 6 and 8; must be set before setType.
    void setMarkText(const QString &text);
    // The decimal number painted in the kind-13 badge.
    void setSnapCountText(const QString &text);
    void setSearchButtonEnabled(bool isEnabled);
    // Kind 5: which of the edit and delete buttons the owner allows (both
    // by default); a forbidden one never shows.
    void setOperations(bool canEdit, bool canDelete);
    QPushButton *editButton() const { return m_editPushButton; }
    QPushButton *delButton() const { return m_delPushButton; }
    void setAnimationEnabled(bool isEnabled);
    bool isChecked() const;
    bool isTopChecked() const;

    // The card's parts, for its owners' tests.
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QPushButton *temperatureButton() const { return m_temperatureButton; }
    QPushButton *searchButton() const { return m_searchButton; }
    QPushButton *picBrowserButton() const { return m_picBrowserBtn; }
    QCheckBox *topCheckBox() const { return m_topCheckBox; }
    QCheckBox *formCheckBox() const { return m_checkBox; }
    QLabel *markLabel() const { return m_markLabel; }
    QLabel *countLabel() const { return m_countLabel; }
    QLabel *animationLabel() const { return m_animationLabel; }
    QString snapCountText() const { return m_countText; }
    bool isAnimationEnabled() const { return m_isAnimation; }

    void initForm() override;
    void initTranslation() override;

public slots:
    void startAnimation();
    void stopAnimation();
    void slotDeletePic();
    void addbtnClicked();
    void topAddClicked();
    void topCheckClicked();
    void on_editPushButton_clicked();
    void on_delPushButton_clicked();
    void slotTemperature();
    void elidedText(QLabel *label, const QString &text);
    void EnlargePictureClicked();
    void slot_savePic();

signals:
    void signalStopRefresh();
    void signalRefresh();
    void signalTopAdd();
    void signalTopCheck(bool checked);
    void signalAdd();
    void signalDelete();
    void signalEdit();
    void signalTemperature();
    void signalSearch();
    void singalClieck();
    void singalEnlargePicture(QString path);
    void pictureReady(bool isLoaded);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void buildForm();
    QPushButton *makeOverlayButton(const char *name, const QString &icon);
    void showOverlay(QPushButton *button, const QPoint &at, QMetaObject::Connection &connection,
        void (Piclab::*slot)());
    void showSearchOverlay();
    static void hideOverlay(QPushButton *button, QMetaObject::Connection &connection);
    void showPlaceholder();
    void applyScaled(const QString &path, const QImage &scaled);
    void paintCount();
    // The second and third lines: the whole text is kept, the label shows it
    // elided to its width.
    static void setWholeText(QLabel *label, const QString &text);
    static QString wholeText(const QLabel *label);
    static void showElided(QLabel *label);

    QLabel *m_picBase = nullptr;
    QCheckBox *m_checkBox = nullptr;
    QLabel *m_firstLabel = nullptr;
    QPushButton *m_editPushButton = nullptr;
    QPushButton *m_delPushButton = nullptr;
    QLabel *m_secondLabel = nullptr;
    QLabel *m_thirdLabel = nullptr;
    QLabel *m_tagLabel = nullptr;

    QPushButton *m_addButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_temperatureButton = nullptr;
    QPushButton *m_searchButton = nullptr;
    QCheckBox *m_topCheckBox = nullptr;
    QPushButton *m_picBrowserBtn = nullptr;
    QMetaObject::Connection m_addConnection;
    QMetaObject::Connection m_deleteConnection;
    QMetaObject::Connection m_temperatureConnection;
    QMetaObject::Connection m_searchConnection;
    QMetaObject::Connection m_browserConnection;
    QMetaObject::Connection m_topCheckConnection;

    QString m_picPath;
    QImage m_scaled;
    int m_pictureSerial = 0;
    int m_type = 1;
    bool m_hasPicture = false;
    bool m_isTopChecked = false;
    bool m_isAnimation = false;
    bool m_isSearchEnabled = false;
    bool m_canEdit = true;
    bool m_canDelete = true;
    QLabel *m_animationLabel = nullptr;
    QTimer *m_scanTimer = nullptr;
    QString m_markText;
    QLabel *m_markLabel = nullptr;
    QLabel *m_countLabel = nullptr;
    QString m_countText;
    QMenu *m_menu = nullptr;
};
