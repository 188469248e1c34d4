/*
 * Builds and drives the non-modal notice pop-up. The constructor lays out a centred, wrapping
 * label above a right-aligned close button, and a single-shot timer hides the window when the
 * notice's time is up. ShowInfo sets the text, resizes the window, centres it on the parent's
 * top-level window and restarts the timer. The close button and HideIfShowing stop the timer
 * before hiding.
 */
#include "app/CInfoDlg.h"

#include "app/AppText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

CInfoDlg::CInfoDlg(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), text_(new QLabel(this)),
      close_(new QPushButton(this))
{
    setObjectName("CInfoDlg");
    // Shown without taking focus, so a notice does not pull keyboard input away from the window
    // the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setModal(false);
    text_->setObjectName("info1223");
    close_->setObjectName("info2");
    QFont font("宋体");
    font.setPixelSize(18);
    font.setWeight(QFont::Medium);
    text_->setFont(font);
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    text_->setMinimumWidth(260);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 12);
    layout->addWidget(text_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(close_);
    layout->addLayout(row);

    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &QDialog::hide);
    connect(close_, &QPushButton::clicked, this, [this] {
        timer_.stop();
        hide();
    });
    Relabel();
}

void CInfoDlg::Relabel()
{
    setWindowTitle(PairText("信息", "Information"));
    close_->setText(PairText("关闭", "Close"));
}

void CInfoDlg::HideIfShowing(const QString& text)
{
    if (isVisible() && text_->text() == text) {
        timer_.stop();
        hide();
    }
}

void CInfoDlg::ShowInfo(const QString& text, int ms)
{
    Relabel();
    text_->setText(text);
    adjustSize();
    // Only a hidden pop-up is centred; one already open keeps its place while its text is
    // replaced.
    if (!isVisible() && parentWidget()) {
        const QRect frame = parentWidget()->window()->geometry();
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    timer_.start(ms);
}
