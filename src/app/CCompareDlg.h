#pragma once
// "与文件比较" / "Compare with file": the settings in which the present setting and a mode
// file differ, by name and grouped by page, with both values. A click on a row opens the page
// (or tool window) of its setting.

#include "history/SettingComparison.h"

#include <QDialog>

#include <vector>

class QDialogButtonBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// Where a setting is shown: the groups of the comparison, in their order.
enum class CompareGroup
{
    Inputs,
    Master,
    Outputs,
    Delay,
    Compressor,
    SoundField,
    Features,
    NoiseGate,
};
CompareGroup GroupOfSetting(const Setting& setting);

class CCompareDlg : public QDialog
{
    Q_OBJECT
public:
    CCompareDlg(const QString& path, std::vector<SettingDifference> differences,
                QWidget* parent = nullptr);

    void Relabel();
    QTreeWidget* Tree() const { return tree_; }

signals:
    // A row was clicked: its setting's page is wanted.
    void SettingChosen(const Setting* setting);

private:
    void Fill();

    QString path_;
    std::vector<SettingDifference> differences_;
    QLabel* file_;
    QLabel* hint_;
    QTreeWidget* tree_;
    QDialogButtonBox* buttons_;
};
