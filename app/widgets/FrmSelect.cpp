/*
 * Turns the category tree window into a specialty picker over CategoryTree::kSpecialityClass. It
 * is a small, unmaximised dialog with a draggable title and two buttons, with the top panel hidden
 * and in-place editing off. Choosing a node, by 直接选择 or a double-click, looks up its display text
 * through SpecialtyName and accepts; 返回 clears the choice and rejects. pickInto runs the picker
 * modally and copies the result into a key box and a text widget.
 */
#include "FrmSelect.h"

#include "DMsys.h"
#include "PromptService.h"
#include "Services.h"
#include "SpecialtyName.h"
#include "WindowDragger.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TSelectForm::TSelectForm(QWidget* parent) : TdbtreeForm(CategoryTree::kSpecialityClass, parent) {
    setWindowTitle(QStringLiteral("参评专业选择"));
    // Both the maximise button and the maximising on first show are turned off before the fixed
    // size is set.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setMaximised(false);
    resize(450, 560);

    pnlTitle = new QLabel(QStringLiteral("参评专业选择"), this);
    pnlTitle->setAlignment(Qt::AlignCenter);
    pnlTitle->setStyleSheet(QStringLiteral("background:#1f5fa8;color:white;padding:8px;"));
    bodyLayout()->insertWidget(0, pnlTitle);
    (new WindowDragger(this))->addHandle(pnlTitle);

    // A node named here would have no box to type the name in: the picker
    // only chooses, adds and deletes.
    pnlTop->hide();
    setInlineEditing(false);

    btnSelect = new QPushButton(QStringLiteral("直接选择"), this);
    btnReturn = new QPushButton(QStringLiteral("返回"), this);
    btnSelect->setAutoDefault(false);
    btnReturn->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 8, 10, 8);
    buttons->addStretch(1);
    buttons->setSpacing(10);
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnReturn);
    bodyLayout()->addLayout(buttons);

    // 直接选择 is enabled only while a node is current. It is rechecked when the current node changes,
    // rows are removed or the model resets.
    const auto updateSelect = [this] { btnSelect->setEnabled(dbTree->currentIndex().isValid()); };
    connect(dbTree->selectionModel(), &QItemSelectionModel::currentChanged, this, updateSelect);
    connect(qry(), &QAbstractItemModel::rowsRemoved, this, updateSelect);
    connect(qry(), &QAbstractItemModel::modelReset, this, updateSelect);
    updateSelect();

    connect(btnSelect, &QPushButton::clicked, this, &TSelectForm::btnSelectClick);
    connect(btnReturn, &QPushButton::clicked, this, &TSelectForm::btnReturnClick);
    connect(dbTree, &QTreeView::doubleClicked, this, &TSelectForm::choose);
}

void TSelectForm::btnSelectClick() {
    choose(dbTree->currentIndex());
}

void TSelectForm::btnReturnClick() {
    // Clears any earlier choice, so chosen() is false after 返回.
    key_.reset();
    displayText_.clear();
    reject();
}

void TSelectForm::choose(const QModelIndex& index) {
    const std::optional<int> key = qry()->keyOf(index);
    // An index the model has no key for chooses nothing.
    if (!key)
        return;
    // The text comes from the view every other window reads, so the caller
    // shows what the expert editor and the import match against.
    std::optional<QString> name;
    QString error;
    // A failed lookup is shown, and the picker stays open.
    if (!SpecialtyName::of(SysDM->ADOCon(), *key, &name, &error)) {
        Services::prompt().error(error);
        return;
    }
    // A node the lookup does not find gets an empty text but is still chosen by its key.
    displayText_ = name.value_or(QString());
    key_ = key;
    accept();
}

namespace {

// One body serves both pickInto overloads; TextBox needs only setText.
template <class TextBox> bool pickSpecialty(QWidget* parent, QLineEdit* keyBox, TextBox* textBox) {
    TSelectForm picker(parent);
    picker.exec();
    // Only a node chosen counts; 返回 and closing choose none.
    if (!picker.chosen())
        return false;
    // chosen() has just confirmed that key() holds a value; it is written as a decimal number.
    keyBox->setText(QString::number(*picker.key()));
    textBox->setText(picker.displayText());
    return true;
}

} // namespace

bool TSelectForm::pickInto(QWidget* parent, QLineEdit* keyBox, QLineEdit* textBox) {
    return pickSpecialty(parent, keyBox, textBox);
}

bool TSelectForm::pickInto(QWidget* parent, QLineEdit* keyBox, QLabel* textBox) {
    return pickSpecialty(parent, keyBox, textBox);
}
