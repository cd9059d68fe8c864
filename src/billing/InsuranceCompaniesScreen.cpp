#include "billing/InsuranceCompaniesScreen.h"

#include "core/KeyFilters.h"
#include "core/ReportRequest.h"
#include "core/ScreenKeys.h"
#include "data/SeedData.h"
#include "ui/widgets/FormKit.h"
#include "ui/widgets/RecordGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <stdexcept>

namespace halvern {

namespace {

QLineEdit* box(const char* name, int maxLength)
{
    auto* b = new QLineEdit;
    b->setObjectName(QLatin1String(name));
    b->setMaxLength(maxLength);
    return b;
}

} // namespace

InsuranceCompaniesScreen::InsuranceCompaniesScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, keys::insurances, parent), m_store(ctx.db())
{
    setObjectName(QStringLiteral("frm_insurance"));
    setWindowTitle(QStringLiteral("Insurance Companies"));
    createLayout();
    connectSignals();
    guarded([&] { loadScreen(); });
}

int InsuranceCompaniesScreen::contactNameKeyFilter(int keyCode)
{
    if (keyCode == 8 || keyCode == 46 || (keyCode >= 'a' && keyCode <= 'z') || (keyCode >= 'A' && keyCode <= 'Z'))
        return keyCode;
    return 0;
}

void InsuranceCompaniesScreen::createLayout()
{
    m_nameEdit = box("ins_name", 100);
    m_phoneEdit = box("ins_phoneno", 30);
    m_faxEdit = box("ins_faxno", 30);
    m_addressEdit = box("ins_address", 200);
    m_cityEdit = box("ins_city", 50);
    m_postalCodeEdit = box("ins_pobox", 20);
    m_stateEdit = box("ins_url", 50);
    m_countryCombo = new QComboBox;
    m_countryCombo->setObjectName(QStringLiteral("ins_country"));
    m_countryCombo->setMaxVisibleItems(20);
    // Long country names must not squeeze the boxes beside it.
    m_countryCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_countryCombo->setMinimumContentsLength(16);
    m_emailEdit = box("ins_email", 100);
    m_contactNameEdit = box("ins_contact_person", 60);
    m_mobileEdit = box("ins_mobileno", 30);
    m_notesEdit = box("ins_notes", 255);
    for (QLineEdit* b : {m_phoneEdit, m_faxEdit, m_cityEdit, m_postalCodeEdit, m_stateEdit})
        b->setMinimumWidth(120);
    KeyFilter::attachNumeric(m_postalCodeEdit);
    KeyFilter::attachNumeric(m_phoneEdit);
    KeyFilter::attachNumeric(m_faxEdit);
    m_contactNameEdit->installEventFilter(new KeyFilter(&InsuranceCompaniesScreen::contactNameKeyFilter, m_contactNameEdit));

    m_addButton = form::button(QStringLiteral("Add"), QStringLiteral("cmd_add"));
    m_editButton = form::button(QStringLiteral("Edit"), QStringLiteral("cmd_modify"));
    m_saveButton = form::button(QStringLiteral("Save"), QStringLiteral("cmd_save"));
    m_printButton = form::button(QStringLiteral("Print"), QStringLiteral("cmd_print"));

    auto* panel = form::panel();
    auto* fields = new QGridLayout(panel);
    fields->setContentsMargins(16, 12, 16, 12);
    fields->setHorizontalSpacing(10);
    fields->addWidget(form::label(QStringLiteral("Company Name"), m_nameEdit, true), 0, 0);
    fields->addWidget(m_nameEdit, 0, 1, 1, 3);
    fields->addWidget(form::label(QStringLiteral("Phone #"), m_phoneEdit), 1, 0);
    fields->addWidget(m_phoneEdit, 1, 1);
    fields->addWidget(form::label(QStringLiteral("Fax #"), m_faxEdit), 1, 2);
    fields->addWidget(m_faxEdit, 1, 3);
    fields->addWidget(form::label(QStringLiteral("Address"), m_addressEdit), 2, 0);
    fields->addWidget(m_addressEdit, 2, 1, 1, 3);
    fields->addWidget(form::label(QStringLiteral("City"), m_cityEdit), 3, 0);
    fields->addWidget(m_cityEdit, 3, 1);
    fields->addWidget(form::label(QStringLiteral("Zip/Postal Code"), m_postalCodeEdit), 3, 2);
    fields->addWidget(m_postalCodeEdit, 3, 3);
    fields->addWidget(form::label(QStringLiteral("State/Province"), m_stateEdit), 4, 0);
    fields->addWidget(m_stateEdit, 4, 1);
    fields->addWidget(form::label(QStringLiteral("Country"), m_countryCombo), 4, 2);
    fields->addWidget(m_countryCombo, 4, 3);
    fields->addWidget(form::label(QStringLiteral("Email"), m_emailEdit), 5, 0);
    fields->addWidget(m_emailEdit, 5, 1, 1, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    auto* contact = new QGroupBox(QStringLiteral(" Contact Name"));
    contact->setMinimumWidth(230);
    auto* contactFields = new QGridLayout(contact);
    contactFields->setHorizontalSpacing(10);
    contactFields->addWidget(form::label(QStringLiteral("Name"), m_contactNameEdit), 0, 0);
    contactFields->addWidget(m_contactNameEdit, 0, 1);
    contactFields->addWidget(form::label(QStringLiteral("Mobile #"), m_mobileEdit), 1, 0);
    contactFields->addWidget(m_mobileEdit, 1, 1);
    contactFields->addWidget(form::label(QStringLiteral("Notes"), m_notesEdit), 2, 0);
    contactFields->addWidget(m_notesEdit, 2, 1);
    contactFields->setColumnStretch(1, 1);
    contactFields->setRowStretch(3, 1);
    fields->addWidget(contact, 0, 4, 6, 1);
    fields->setColumnStretch(4, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_editButton);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_printButton);
    fields->addLayout(buttons, 6, 0, 1, 5);

    m_companyGrid = new RecordGrid(QStringLiteral("INSURANCE COMPANIES"),
                                  {QStringLiteral("Company Name"), QStringLiteral("Contact Name"), QStringLiteral("Mobile "),
                                   QStringLiteral("Phone "), QStringLiteral("Fax "), QStringLiteral("Email"),
                                   QStringLiteral("State/Province")});
    m_companyGrid->setObjectName(QStringLiteral("Ins_datagrid"));
    const int widths[] = {200, 150, 100, 100, 100, 170};
    for (int c = 0; c < int(std::size(widths)); ++c)
        m_companyGrid->table()->setColumnWidth(c, widths[c]);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(panel);
    layout->addWidget(m_companyGrid, 1);

    QWidget* order[] = {m_nameEdit, m_phoneEdit, m_faxEdit, m_addressEdit, m_cityEdit, m_postalCodeEdit, m_stateEdit, m_countryCombo,
                        m_emailEdit, m_contactNameEdit, m_mobileEdit, m_notesEdit, m_saveButton, m_editButton, m_addButton,
                        m_printButton, m_companyGrid->table()};
    for (int i = 1; i < int(std::size(order)); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void InsuranceCompaniesScreen::connectSignals()
{
    connect(m_companyGrid, &RecordGrid::rowChosen, this, &InsuranceCompaniesScreen::showCompany);
    connect(m_addButton, &QPushButton::clicked, this, &InsuranceCompaniesScreen::offerEmptyForm);
    connect(m_saveButton, &QPushButton::clicked, this, &InsuranceCompaniesScreen::addCompany);
    connect(m_editButton, &QPushButton::clicked, this, &InsuranceCompaniesScreen::updateCompany);
    connect(m_printButton, &QPushButton::clicked, this, &InsuranceCompaniesScreen::printList);
}

// What opening the screen does; Add does it again to offer an empty form.
void InsuranceCompaniesScreen::loadScreen()
{
    m_saveButton->setEnabled(true);
    m_editButton->setEnabled(false);
    m_companyId = InsuranceStore::noneId;
    // Each country carries its id, so no look-up by name is needed.
    m_countryCombo->clear();
    for (const Country& c : m_store.countries())
        m_countryCombo->addItem(c.name, c.id);
    emptyBoxes();
    reloadGrid();
}

void InsuranceCompaniesScreen::reloadGrid()
{
    QList<GridRow> rows;
    for (const InsuranceCompany& c : m_store.all())
        rows.append({c.id, {c.name, c.contactPerson, c.mobile, c.phone, c.fax, c.email, c.state}});
    m_companyGrid->setRows(rows);
}

void InsuranceCompaniesScreen::emptyBoxes()
{
    for (QLineEdit* b : {m_nameEdit, m_phoneEdit, m_faxEdit, m_addressEdit, m_cityEdit, m_postalCodeEdit, m_stateEdit, m_emailEdit,
                         m_contactNameEdit, m_mobileEdit, m_notesEdit})
        b->clear();
    selectCountry(SeedData::defaultNationality);
}

void InsuranceCompaniesScreen::selectCountry(qint64 countryId)
{
    int i = m_countryCombo->findData(countryId);
    if (i < 0)
        i = m_countryCombo->findData(SeedData::defaultNationality);
    m_countryCombo->setCurrentIndex(i);
}

InsuranceCompany InsuranceCompaniesScreen::typedCompany() const
{
    InsuranceCompany c;
    c.name = m_nameEdit->text();
    c.contactPerson = m_contactNameEdit->text();
    c.phone = m_phoneEdit->text();
    c.mobile = m_mobileEdit->text();
    c.fax = m_faxEdit->text();
    c.email = m_emailEdit->text();
    c.state = m_stateEdit->text();
    c.city = m_cityEdit->text();
    c.countryId = m_countryCombo->currentIndex() >= 0 ? m_countryCombo->currentData().toLongLong() : 0;
    c.address = m_addressEdit->text();
    c.pobox = m_postalCodeEdit->text();
    c.notes = m_notesEdit->text();
    return c;
}

void InsuranceCompaniesScreen::showCompany(const QVariant& key)
{
    guarded([&] {
        m_saveButton->setEnabled(false);
        m_editButton->setEnabled(true);
        const std::optional<InsuranceCompany> c = m_store.find(key.toLongLong());
        if (!c)
            return;
        m_companyId = c->id;
        m_nameEdit->setText(c->name);
        m_contactNameEdit->setText(c->contactPerson);
        m_phoneEdit->setText(c->phone);
        m_mobileEdit->setText(c->mobile);
        m_faxEdit->setText(c->fax);
        m_emailEdit->setText(c->email);
        m_stateEdit->setText(c->state);
        m_cityEdit->setText(c->city);
        m_addressEdit->setText(c->address);
        m_postalCodeEdit->setText(c->pobox);
        m_notesEdit->setText(c->notes);
        selectCountry(c->countryId);
    });
}

void InsuranceCompaniesScreen::offerEmptyForm()
{
    guarded([&] { loadScreen(); });
}

void InsuranceCompaniesScreen::addCompany()
{
    guarded([&] {
        if (m_nameEdit->text().isEmpty()) {
            warning(QStringLiteral("Please Enter Insurance Company Name!!!"));
            m_nameEdit->setFocus();
            return;
        }
        m_editButton->setEnabled(false);
        m_store.insert(typedCompany());
        reloadGrid();
        emptyBoxes();
        warning(QStringLiteral("New Insurance Company details has been added Successfully!!!"));
    });
}

void InsuranceCompaniesScreen::updateCompany()
{
    guarded([&] {
        if (m_nameEdit->text().isEmpty()) {
            information(QStringLiteral("Please Enter Insurance Name!!!"));
            m_nameEdit->setFocus();
            return;
        }
        // Neither may the "None" row change, nor may another company take its name.
        if (m_nameEdit->text() == InsuranceStore::noneName() || m_companyId == InsuranceStore::noneId) {
            warning(QStringLiteral(
                "You cannot Update 'None' Insurance Company which is required for Non-Insuranced patients!!!"));
            return;
        }
        m_saveButton->setEnabled(true);
        m_editButton->setEnabled(false);
        m_store.update(m_companyId, typedCompany());
        reloadGrid();
        emptyBoxes();
        warning(QStringLiteral("Selected Insurance Company has been Updated Successfully!!!"));
    });
}

void InsuranceCompaniesScreen::printList()
{
    guarded([&] {
        if (!allowed(Right::Reports)) {
            information(notAuthorisedMessage());
            return;
        }
        // The built-in list report opens in a window of its own, not maximised.
        ReportRequest request;
        request.templateName = QStringLiteral("INSURANCES");
        request.maximised = false;
        showReport(request);
    });
}

} // namespace halvern
