#pragma once

#include "BaseWidget.h"

class QCheckBox;
class QLabel;
class QPushButton;

// The small picture card of the face and alarm pages: one picture and up to
// three text lines under it, a tag, a check box and the form's edit and
// delete buttons. Its owner gives it a kind right after creating it
// (setType); the kind decides which lines show. Kind 1 is the plain card
// with the second and third lines (the alarm pictures, the library side of
// a comparison). The card shows what it is given and knows nothing of
// persons or alarms. GUI thread only.
//
// Platform texts go into the lines as plain text; tool tips are escaped.
class Piclab : public BaseWidget
{
    Q_OBJECT

public:
    // Pictures larger than this, in pixels or bytes, are not loaded.
    static constexpr int kMaxPictureSide = 8192;
    static constexpr qint64 kMaxPictureBytes = 32 * 1024 * 1024;
    static constexpr char kPlaceholder[] = ":/images/default/layoutmanage/null.png";

    explicit Piclab(QWidget *parent = nullptr);

    void initForm() override;

    void setType(int kind);
    int getType() const { return m_kind; }
    // Loads and shows the file; false (and nothing changes) when it is not a
    // readable picture or is too large.
    bool setPicture(const QString &path);
    QString getPicPath() const { return m_picPath; }
    bool hasPicture() const { return m_hasPicture; }

    void setFirstLabelText(const QString &text);
    void setSecondLabelText(const QString &text);
    void setThirdLabelText(const QString &text);
    QString getFirstLabelText() const;
    QString getSecondLabelText() const;
    QString getThirdLabelText() const;
    // The tool tip of the second line; an empty text is ignored.
    void setSecondLabelToolTip(const QString &text);
    // Qt alignment flags of the second and third lines.
    void setTextAlignment(int alignment);

signals:
    void signalEdit();
    void signalDelete();

private:
    QLabel *m_picBase = nullptr;
    QCheckBox *m_checkBox = nullptr;
    QLabel *m_firstLabel = nullptr;
    QPushButton *m_editPushButton = nullptr;
    QPushButton *m_delPushButton = nullptr;
    QLabel *m_secondLabel = nullptr;
    QLabel *m_thirdLabel = nullptr;
    QLabel *m_tagLabel = nullptr;
    QString m_picPath = QLatin1String(kPlaceholder);
    int m_kind = 1;
    bool m_hasPicture = false;
};
