/*
 * Lays out a search field above three radio buttons at fixed pixel positions and turns their
 * signals into the widget's own. The suggestion lines live in items_, and each change to them is
 * pushed whole into model_, which the completer shows without filtering, so whoever fills the list
 * decides what matches. Typing announces the drop-down first and opens it second, which gives a
 * directly connected handler the chance to refill the list in between.
 */
#include "app/search_box.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QStringListModel>

namespace tw::app {
namespace {

QIcon searchIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 90, 160), 2));
    p.drawEllipse(QRectF(2, 2, 8.5, 8.5));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    return QIcon(pm);
}

} // namespace

TemplateSearchBox::TemplateSearchBox(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SearchBox"));
    // A child widget shows its parent's background unless it fills its own, so the palette colour
    // below depends on this flag.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(224, 237, 254));
    setPalette(pal);
    // The widget is still hidden, so Qt holds the resize event back until it is shown;
    // resizeEvent() uses edit_, which does not exist yet.
    resize(sizeHint());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("FindEdit"));
    edit_->setGeometry(0, 0, 145, 25);
    QAction *find = edit_->addAction(searchIcon(), QLineEdit::TrailingPosition);
    connect(find, &QAction::triggered, this, &TemplateSearchBox::dropDownPicClick);
    edit_->installEventFilter(this);

    model_ = new QStringListModel(this);
    completer_ = new QCompleter(model_, this);
    // The completer's default mode would drop lines that merely contain the typed text further in;
    // this one shows every line of the model.
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setCaseSensitivity(Qt::CaseSensitive);
    // With setWidget() instead of QLineEdit::setCompleter(), the field does not open the popup by
    // itself. showList() does that, and the chosen line has to be connected to the field by hand.
    completer_->setWidget(edit_);
    connect(completer_, qOverload<const QString &>(&QCompleter::activated), edit_, &QLineEdit::setText);
    // Enter searches, as the search button does; with the list open it first
    // takes the highlighted suggestion, so the search runs after it.
    connect(edit_, &QLineEdit::returnPressed, this, &TemplateSearchBox::dropDownPicClick, Qt::QueuedConnection);
    // textEdited fires for user edits but not for setText(), so taking a suggestion or setting the
    // text from code does not reopen the list.
    connect(edit_, &QLineEdit::textEdited, this, &TemplateSearchBox::onTextEdited);

    // The buttons are 41 pixels wide: a small font and a narrow gap keep
    // the two characters of a caption beside the indicator.
    QFont small = font();
    small.setPixelSize(11);
    static const char *captions[3] = {"票夹", "本地", "在线"};
    static const int lefts[3] = {0, 42, 84}; // 0, 630, 1260 twips
    for (int i = 0; i < 3; ++i) {
        radio_[i] = new QRadioButton(QString::fromUtf8(captions[i]), this);
        radio_[i]->setObjectName(QStringLiteral("RadioFind%1").arg(i));
        radio_[i]->setFont(small);
        radio_[i]->setStyleSheet(QStringLiteral("QRadioButton { spacing: 1px; }"));
        // The last button ends at 84 + 41 = 125 of 145 pixels, and the row at 28 + 17 = 45 of 46.
        radio_[i]->setGeometry(lefts[i], 28, 41, 17); // top 420, 615 x 255 twips
        connect(radio_[i], &QRadioButton::clicked, this, [this, i] { emit radioClicked(i); });
    }
    // setChecked() does not emit clicked, so the initial choice raises no radioClicked.
    radio_[1]->setChecked(true);
}

QSize TemplateSearchBox::sizeHint() const { return QSize(145, 46); }
QSize TemplateSearchBox::minimumSizeHint() const { return sizeHint(); }

QRadioButton *TemplateSearchBox::RadioFind(int index) const
{
    return index >= 0 && index < 3 ? radio_[index] : nullptr;
}

QString TemplateSearchBox::text() const { return edit_->text(); }
void TemplateSearchBox::setText(const QString &text) { edit_->setText(text); }

search::Scope TemplateSearchBox::scope() const
{
    // The button index is cast straight to the enum, so the order of radio_ must match the values
    // of search::Scope.
    for (int i = 0; i < 3; ++i)
        if (radio_[i]->isChecked())
            return search::Scope(i);
    return search::Scope::Local;
}

void TemplateSearchBox::setScope(search::Scope scope)
{
    const int i = int(scope);
    if (i < 0 || i > 2)
        return;
    radio_[i]->setChecked(true);
    // Emitted by hand because setChecked() raises no clicked signal; it is sent even when the
    // button was already checked.
    emit radioClicked(i);
}

void TemplateSearchBox::setItemData(const QString &data)
{
    itemData_ = data;
    // Splitting an empty string would give one empty line and so a blank row; an empty list keeps
    // showList() from opening.
    items_ = data.isEmpty() ? QStringList() : data.split(QStringLiteral("\r\n"));
    model_->setStringList(items_);
}

// Empties the shown list but leaves itemData_ alone, so itemData() still returns the last string
// set.
void TemplateSearchBox::Clear()
{
    items_.clear();
    model_->setStringList(items_);
}

void TemplateSearchBox::AddItem(const QString &text)
{
    items_ << text;
    model_->setStringList(items_);
}

void TemplateSearchBox::showList()
{
    if (items_.isEmpty()) {
        completer_->popup()->hide();
        return;
    }
    completer_->setCompletionPrefix(QString());
    completer_->complete();
}

bool TemplateSearchBox::listVisible() const { return completer_->popup() && completer_->popup()->isVisible(); }

void TemplateSearchBox::onTextEdited()
{
    if (!AutoFilter)
        return;
    emit dropDownOpen();
    showList();
}

void TemplateSearchBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    edit_->setGeometry(0, 0, width(), 25); // the box fills the holder's width, 375 twips high
}

// Watches the field's focus from outside, without a subclass of QLineEdit; the event is passed on
// so the field still handles it.
bool TemplateSearchBox::eventFilter(QObject *watched, QEvent *event)
{
    // Focus coming back from the suggestion list is no new focus.
    if (watched == edit_ && event->type() == QEvent::FocusIn
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        emit gotFocus();
    return QWidget::eventFilter(watched, event);
}

} // namespace tw::app
