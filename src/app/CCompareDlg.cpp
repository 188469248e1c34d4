/*
 * Shows, in a three-column tree, the settings that differ between the current state and a file,
 * grouped by the page each setting belongs to. The constructor builds the widgets and calls
 * Relabel, which takes every caption from the compare dialog's text table and then refills the
 * tree through Fill. Each row keeps the index of its difference, and clicking a row emits
 * SettingChosen with that difference's setting. Column two shows each difference's a value and
 * column three its b value.
 */
#include "app/CCompareDlg.h"

#include "app/AppText.h"
#include "history/StepTitles.h"
#include "i18n/DialogIds.h"
#include "i18n/DialogTexts.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>
#include <map>
#include <string_view>

namespace {

// Caption of one control of the compare dialog.
QString Text(int control)
{
    return QString::fromStdString(DialogCaptionText(IDD_COMPARE, control));
}

// Rows keep their difference's index in this role; headings have none, so reading it fails for
// them.
constexpr int kDifferenceRole = Qt::UserRole;

} // namespace

// Matches the setting's page name exactly; a page not in the table falls into Inputs.
CompareGroup GroupOfSetting(const Setting& setting)
{
    static const std::map<std::string_view, CompareGroup> kPages = {
        {"inputs", CompareGroup::Inputs},         {"master", CompareGroup::Master},
        {"outputs", CompareGroup::Outputs},       {"delay", CompareGroup::Delay},
        {"compressor", CompareGroup::Compressor}, {"sound field", CompareGroup::SoundField},
        {"features", CompareGroup::Features},     {"noise gate", CompareGroup::NoiseGate},
    };
    const auto it = kPages.find(setting.page);
    return it == kPages.end() ? CompareGroup::Inputs : it->second;
}

CCompareDlg::CCompareDlg(const QString& path, std::vector<SettingDifference> differences,
                         QWidget* parent)
    : QDialog(parent), path_(path), differences_(std::move(differences)), file_(new QLabel(this)),
      hint_(new QLabel(this)), tree_(new QTreeWidget(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Close, this))
{
    setObjectName("compareDialog");
    tree_->setColumnCount(3);
    tree_->setRootIsDecorated(true);
    tree_->setUniformRowHeights(true);
    tree_->setAlternatingRowColors(true);
    // Without this the last column would stretch; instead column 0 takes the spare width and the
    // value columns fit their contents.
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tree_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    tree_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    file_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    file_->setWordWrap(true);
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // Rows carry the index of their difference; group headings carry none.
        bool ok = false;
        const int index = item->data(0, kDifferenceRole).toInt(&ok);
        // Headings fail the read and out-of-range indices are skipped, so only real rows emit.
        if (ok && index >= 0 && static_cast<size_t>(index) < differences_.size()) {
            emit SettingChosen(differences_[static_cast<size_t>(index)].setting);
        }
    });
    // The Close button has the rejected role, so it closes the dialog through reject.
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(file_);
    layout->addWidget(tree_, 1);
    layout->addWidget(hint_);
    layout->addWidget(buttons_);
    resize(620, 460);
    // Called last, once every widget it labels exists.
    Relabel();
}

void CCompareDlg::Relabel()
{
    setWindowTitle(QString::fromStdString(DialogTitleText(IDD_COMPARE)));
    tree_->setHeaderLabels(
        {Text(IDC_COMPARE_SETTING), Text(IDC_COMPARE_CURRENT), Text(IDC_COMPARE_FILE)});
    // The Close button shows the dialog's OK caption.
    buttons_->button(QDialogButtonBox::Close)->setText(Text(IDC_DIALOG_OK));
    file_->setText(Text(IDC_COMPARE_FILE) + ": " + QFileInfo(path_).fileName());
    file_->setToolTip(path_);
    // An empty list of differences shows the "same" text instead of the hint.
    hint_->setText(differences_.empty() ? Text(IDC_COMPARE_SAME) : Text(IDC_COMPARE_HINT));
    Fill();
}

void CCompareDlg::Fill()
{
    // clear deletes the old items, so calling Relabel again rebuilds the tree without duplicate
    // rows.
    tree_->clear();
    const int language = AppLanguage();
    // One heading slot per group, indexed by the group's value; a heading is made only for groups
    // that have a difference.
    std::array<QTreeWidgetItem*, 8> groups{};
    for (size_t i = 0; i < differences_.size(); ++i) {
        const SettingDifference& d = differences_[i];
        const auto group = static_cast<size_t>(GroupOfSetting(*d.setting));
        if (!groups[group]) {
            groups[group] = new QTreeWidgetItem(
                QStringList{Text(IDC_COMPARE_GROUP_FIRST + static_cast<int>(group))});
            QFont bold = groups[group]->font(0);
            bold.setBold(true);
            groups[group]->setFont(0, bold);
        }
        const QString name = QString::fromStdString(d.setting->name);
        const QString title = QString::fromStdString(SettingTitle(*d.setting).Text(language));
        // The row is made a child of its heading before the heading joins the tree.
        auto* row = new QTreeWidgetItem(
            groups[group],
            QStringList{title + "  (" + name + ")",
                        QString::fromStdString(FormatForWindow(*d.setting, d.a, language)),
                        QString::fromStdString(FormatForWindow(*d.setting, d.b, language))});
        // The index links the row back to differences_ for the click handler.
        row->setData(0, kDifferenceRole, static_cast<int>(i));
        row->setToolTip(0, name);
    }
    // Groups in page order, whichever setting came first.
    for (QTreeWidgetItem* g : groups) {
        // Empty slots are skipped, and each heading is expanded once added, so its rows show at
        // once.
        if (g) {
            tree_->addTopLevelItem(g);
            g->setExpanded(true);
        }
    }
}
