/*
 * Fills an empty clinic database with a whole made-up clinic: setup, insurance companies and
 * prices, staff, two logins, diseases, treatments, 800 patients, two years of appointments,
 * invoices and some medical records, four weeks of bookings ahead, expenses and drawn photos.
 * DemoBuilder::run calls the write steps in a fixed order inside one Transaction, and each step
 * fills member tables of ids that later steps read. Every choice comes from one DemoRandom in call
 * order. The result therefore depends only on the seed, today's date and that order: adding,
 * removing or moving a draw changes everything drawn after it.
 */
#include "demo/DemoData.h"

#include "appointments/AppointmentStore.h"
#include "billing/InsurancePriceStore.h"
#include "billing/InsuranceStore.h"
#include "billing/InvoiceStore.h"
#include "clinical/DiseaseStore.h"
#include "clinical/MedicalRecordStore.h"
#include "clinical/PhotoRecordStore.h"
#include "clinical/PictureFolder.h"
#include "core/Settings.h"
#include "data/AuditTrail.h"
#include "data/DbError.h"
#include "data/Money.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "expenses/ExpenseCategoryStore.h"
#include "expenses/ExpenseStore.h"
#include "patients/PatientStore.h"
#include "setup/SetupStore.h"
#include "staff/DesignationStore.h"
#include "staff/EmployeeStore.h"
#include "treatments/TreatmentStore.h"
#include "users/PasswordHash.h"
#include "users/RightsStore.h"

#include <QBuffer>
#include <QDate>
#include <QHash>
#include <QImage>
#include <QList>
#include <QLocale>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <optional>

namespace halvern {

namespace {

// The same sequence on every machine and compiler (the standard library's
// distributions are not), so the demo clinic looks the same in every screenshot.
class DemoRandom {
public:
    // The seed is the whole starting state, so two generators with the same seed give the same
    // values in the same order.
    explicit DemoRandom(quint64 seed)
        : m_state(seed)
    {
    }

    // Each call advances the state by a fixed step and mixes it with shifts and multiplies. The
    // n-th value therefore depends only on the seed and n, never on the platform's own random
    // sources.
    quint64 next()
    {
        // splitmix64
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives a value in 0..n-1 by taking the remainder. For example, next() = 1234 and n = 10 give
    // 4. For n of 0 or 1 it returns 0 without drawing, so such a call leaves the sequence where it
    // was.
    int below(int n) { return n <= 1 ? 0 : int(next() % quint64(n)); }
    // Both ends are included. For example, between(-2, 2) draws below(5), which gives 0..4, and
    // shifts the result to -2..2.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // True in `percent` of 100 draws: chance(0) is never true and chance(100) always is. Both
    // still use up one draw, so they shift the sequence like any other call.
    bool chance(int percent) { return below(100) < percent; }
    // Every element is equally likely. A one-element list gives its only element without drawing,
    // because below(1) does not draw.
    template <class T> const T& pick(const QList<T>& list) { return list.at(below(int(list.size()))); }
    // An index into `weights`, each chosen in proportion to its weight.
    int weighted(const QList<int>& weights)
    {
        // Draws r below the sum of the weights, then walks the weights, subtracting each one until
        // r falls inside. For example, {55, 33, 12} sums to 100: r = 60 passes 55, leaves 5, and 5
        // < 33 picks index 1.
        int total = 0;
        for (int w : weights)
            total += w;
        int r = below(total);
        for (int i = 0; i < weights.size(); ++i) {
            if (r < weights.at(i))
                return i;
            r -= weights.at(i);
        }
        // Reached only when no weight took r, as with all-zero weights: below(0) gives 0, and 0 <
        // 0 fails for every entry.
        return int(weights.size()) - 1;
    }

private:
    // Advanced by each next(); the only state the generator has.
    quint64 m_state;
};

// Fixed starting state of every demo build. Together with today's date it decides every made-up
// value.
constexpr quint64 demoSeed = 20240607;

// ---------------------------------------------------------------- content

const char* const clinicName = "Al Noor Family Clinic";

struct DoctorDef {
    const char* first;
    const char* last;
    // Matched by name against the database's specialities; writeStaff throws DbError when a name
    // is missing.
    const char* speciality; // a DEPARTMENTS name of the seed rows
    const char* degree;
    // planDay expects weight × 0.45 × demand × booked appointments a day. For example, weight 18
    // on a day with full demand and full booking gives 8.1, so 8 appointments give or take two.
    int weight; // share of the clinic's visits
};

// The order matters. doctorOf takes the first Pediatrics and Gynecology doctors and the first two
// General Practice doctors as family doctors. m_doctors, m_eligible and Visit::doctor all follow
// this order by index.
const DoctorDef doctorDefs[] = {
    {"Ahmed", "Al Mansoori", "General Practice", "MBBS, MRCGP", 18},
    {"Priya", "Raman", "General Practice", "MBBS, DFM", 16},
    {"Fatima", "Haddad", "Pediatrics", "MD, DCH", 14},
    {"Omar", "Khalil", "Dentistry", "BDS, MSc Endodontics", 13},
    {"Sarah", "Mitchell", "Dermatology", "MD, Dip. Dermatology", 10},
    {"Layla", "Nasser", "Gynecology", "MD, FRCOG", 11},
    {"Rajesh", "Menon", "Orthopedics", "MS Ortho, FRCS", 9},
    {"Youssef", "Benali", "Cardiology", "MD, FACC", 9},
};

struct StaffDef {
    int titleId;
    const char* first;
    const char* last;
    // writeStaff keeps only the first employee of each code in m_staffIds. So the first nurse
    // listed is the one who makes nurses' purchases, and the first receptionist owns the reception
    // account.
    const char* code; // designation code
    const char* degree;
};

struct DesignationDef {
    const char* code;
    const char* name;
};

// Inserted in writeStaff before any staff employee, so every code that staffDefs uses exists when
// the employees are written.
const DesignationDef designationDefs[] = {
    {"N", "Nurse"},
    {"R", "Receptionist"},
    {"AC", "Accountant"},
    {"LT", "Lab Technician"},
};

// The number of entries is also the quantity on the monthly staff salary expense.
const StaffDef staffDefs[] = {
    {3, "Maria", "Santos", "N", "BSc Nursing"},
    {2, "Grace", "Okafor", "N", "RN, BSc Nursing"},
    {3, "Aisha", "Rahman", "R", "BA Business Administration"},
    {1, "Vikram", "Sharma", "AC", "B.Com, CMA"},
    {1, "Tariq", "Hussain", "LT", "BSc Medical Laboratory Technology"},
};

struct TreatmentDef {
    const char* speciality;
    const char* name;
    // Whole dirhams, turned into Money with Money::fromUnits; company prices are worked out from
    // this value in writePrices.
    int price; // AED
    // An uncovered treatment gets no company price, so it is never offered on an invoice billed to
    // insurance.
    bool covered; // insurance companies price it
};

// The consultation comes first in each speciality: it is the treatment a visit starts with.
const TreatmentDef treatmentDefs[] = {
    {"General Practice", "General consultation", 150, true},
    {"General Practice", "Follow-up consultation", 100, true},
    {"General Practice", "Blood pressure check", 50, true},
    {"General Practice", "Complete blood count", 80, true},
    {"General Practice", "Blood sugar test", 60, true},
    {"General Practice", "Influenza vaccination", 120, true},
    {"Dentistry", "Dental check-up", 150, true},
    {"Dentistry", "Scaling and polishing", 300, true},
    {"Dentistry", "Tooth filling", 350, true},
    {"Dentistry", "Tooth extraction", 400, true},
    {"Dentistry", "Root canal treatment", 1500, true},
    {"Dentistry", "Teeth whitening", 1200, false},
    {"Pediatrics", "Pediatric consultation", 180, true},
    {"Pediatrics", "Well baby check", 150, true},
    {"Pediatrics", "Childhood vaccination", 140, true},
    {"Pediatrics", "Nebulization", 90, true},
    {"Pediatrics", "Growth and development assessment", 120, true},
    {"Dermatology", "Dermatology consultation", 250, true},
    {"Dermatology", "Acne treatment session", 400, true},
    {"Dermatology", "Skin biopsy", 600, true},
    {"Dermatology", "Cryotherapy of warts", 350, true},
    {"Dermatology", "Chemical peel", 700, false},
    {"Dermatology", "Mole removal", 800, true},
    {"Gynecology", "Gynecology consultation", 300, true},
    {"Gynecology", "Pap smear", 250, true},
    {"Gynecology", "Pelvic ultrasound", 450, true},
    {"Gynecology", "Antenatal visit", 280, true},
    {"Gynecology", "Pregnancy test", 80, true},
    {"Orthopedics", "Orthopedic consultation", 300, true},
    {"Orthopedics", "X-ray, one region", 200, true},
    {"Orthopedics", "Joint injection", 650, true},
    {"Orthopedics", "Fracture casting", 900, true},
    {"Orthopedics", "Physiotherapy session", 250, true},
    {"Orthopedics", "Knee brace fitting", 380, true},
    {"Cardiology", "Cardiology consultation", 350, true},
    {"Cardiology", "Electrocardiogram (ECG)", 150, true},
    {"Cardiology", "Echocardiogram", 900, true},
    {"Cardiology", "Treadmill stress test", 1100, true},
    {"Cardiology", "24-hour Holter monitoring", 750, true},
    {"Cardiology", "Lipid profile", 180, true},
};

struct CompanyDef {
    const char* name;
    const char* contact;
    const char* phone;
    const char* mobile;
    const char* fax;
    const char* email;
    const char* state;
    const char* city;
    const char* address;
    const char* pobox;
    const char* notes;
    // A member's insurance number becomes this prefix, a hyphen and seven digits, kept unique
    // across all demo patients.
    const char* numberPrefix; // of its members' insurance numbers
    // Example from writePrices: a 150 dirham treatment at 85 percent is 127.5, which rounds to 130
    // at the nearest 5.
    int pricePercent; // of the clinic's own price that it pays
};

// Written in this order, and m_companies keeps the same order; writePrices relies on that to read
// companyDefs[c] for m_companies[c].
const CompanyDef companyDefs[] = {
    {"Gulf Shield Insurance", "Hassan Al Amiri", "044567100", "0501234567", "044567101", "claims@gulfshield.ae",
        "Dubai", "Dubai", "Office 1402, Bay Square Tower, Business Bay", "55120",
        "Direct billing. Pre-approval for procedures above AED 1,000.", "GSI", 85},
    {"Emirates Care Health", "Rebecca Collins", "026781200", "0529876543", "026781201", "provider@emiratescare.ae",
        "Abu Dhabi", "Abu Dhabi", "Floor 9, Corniche Plaza, Corniche Road", "38211",
        "Monthly statements. Co-payment of 20% on consultations.", "ECH", 90},
    {"Oasis Medical Cover", "Sunil Varghese", "065543300", "0557654321", "065543301", "network@oasiscover.ae",
        "Sharjah", "Sharjah", "Al Majaz Business Centre, Buhaira Corniche", "61547",
        "Claims within 30 days of the visit.", "OMC", 80},
    {"Crescent Health Insurance", "Mona Fawzy", "043329900", "0565551234", "043329901", "clinics@crescenthealth.ae",
        "Dubai", "Dubai", "Building 64, Dubai Healthcare City", "505060", "Dental covered up to AED 3,000 a year.",
        "CHI", 95},
};

struct DiseaseDef {
    const char* category;
    const char* name;
    const char* code; // an ICD-9-CM number, as typed into the code box
    // Empty text means no usual medication, so the disease adds nothing to the patient's comments.
    const char* medication; // what such a patient usually takes
    // Only diseases marked true can be drawn for a patient under 16.
    bool child; // also found in children
    // Relative chance of being drawn in writePatients, through DemoRandom::weighted.
    int weight;
};

// Inserted first as top-level rows. A DiseaseDef whose category is not one of these gets category
// id 0 from the hash lookup's default.
const char* const diseaseCategories[] = {
    "Endocrine and metabolic diseases",
    "Diseases of the circulatory system",
    "Diseases of the respiratory system",
    "Diseases of the digestive system",
    "Diseases of the musculoskeletal system",
    "Diseases of the skin",
    "Other conditions",
};

// m_diseaseIds holds the stored id of each entry at the same index.
const DiseaseDef diseaseDefs[] = {
    {"Endocrine and metabolic diseases", "Diabetes mellitus type 2", "250", "Metformin 500 mg twice daily", false, 14},
    {"Endocrine and metabolic diseases", "Hypothyroidism", "244", "Levothyroxine 50 mcg daily", false, 6},
    {"Endocrine and metabolic diseases", "Hyperlipidemia", "272", "Atorvastatin 20 mg at night", false, 9},
    {"Endocrine and metabolic diseases", "Vitamin D deficiency", "268", "Vitamin D3 50,000 IU weekly", true, 8},
    {"Diseases of the circulatory system", "Essential hypertension", "401", "Amlodipine 5 mg daily", false, 14},
    {"Diseases of the circulatory system", "Coronary artery disease", "414", "Aspirin 81 mg, bisoprolol 5 mg", false,
        3},
    {"Diseases of the respiratory system", "Asthma", "493", "Salbutamol inhaler as needed", true, 8},
    {"Diseases of the respiratory system", "Allergic rhinitis", "477", "Cetirizine 10 mg as needed", true, 8},
    {"Diseases of the respiratory system", "Chronic sinusitis", "473", "", false, 3},
    {"Diseases of the digestive system", "Gastroesophageal reflux disease", "530.81", "Omeprazole 20 mg daily", false,
        6},
    {"Diseases of the digestive system", "Irritable bowel syndrome", "564.1", "", false, 3},
    {"Diseases of the musculoskeletal system", "Osteoarthritis of the knee", "715.16", "Paracetamol 1 g as needed",
        false, 5},
    {"Diseases of the musculoskeletal system", "Low back pain", "724.2", "", false, 6},
    {"Diseases of the skin", "Atopic eczema", "691.8", "Moisturiser and hydrocortisone 1% cream", true, 6},
    {"Diseases of the skin", "Psoriasis", "696.1", "Calcipotriol ointment", false, 3},
    {"Diseases of the skin", "Acne vulgaris", "706.1", "Adapalene gel at night", true, 4},
    {"Other conditions", "Iron deficiency anemia", "280.9", "Ferrous sulfate 325 mg daily", true, 6},
    {"Other conditions", "Migraine", "346", "Sumatriptan 50 mg as needed", false, 5},
    {"Other conditions", "Penicillin allergy", "995.27", "", true, 4},
};

struct NameGroup {
    // The group weights add up to 100, so each weight is about the percentage of patients drawn
    // from that group.
    int weight;
    // Looked up by name among the database's countries; a name not found falls back to m_uaeId.
    QStringList countries; // PATIENT_NATIONALITY country names
    QStringList male;
    QStringList female;
    // Used for both sexes.
    QStringList last;
    bool villas; // lives in a villa rather than a flat, as most Emirati families do
};

// Builds a fresh list on every call; writePatients calls it once and keeps the copy for all 800
// patients.
QList<NameGroup> nameGroups()
{
    return {
        {22, {"United Arab Emirates"},
            {"Mohammed", "Ahmed", "Khalid", "Saeed", "Hamdan", "Rashid", "Sultan", "Obaid", "Majid", "Hamad", "Abdulla",
                "Faisal", "Saif", "Mansour"},
            {"Fatima", "Mariam", "Aisha", "Hessa", "Noura", "Shamma", "Maitha", "Latifa", "Moza", "Alia", "Reem",
                "Amna", "Shaikha", "Afra"},
            {"Al Mansoori", "Al Shamsi", "Al Falasi", "Al Muhairi", "Al Ketbi", "Al Nuaimi", "Al Suwaidi", "Al Marri",
                "Al Hammadi", "Al Mazrouei", "Al Dhaheri", "Bin Lootah", "Al Zarooni", "Al Qasimi"},
            true},
        {15, {"Egypt", "Jordan", "Lebanon", "Syria", "Palestine"},
            {"Omar", "Youssef", "Karim", "Tarek", "Hassan", "Mahmoud", "Ziad", "Sami", "Walid", "Nabil", "Fadi",
                "Rami"},
            {"Layla", "Rania", "Dina", "Nour", "Hala", "Yasmin", "Salma", "Lina", "Maya", "Rana", "Farah", "Ghada"},
            {"Haddad", "Khoury", "Nasser", "Saleh", "Farouk", "Mansour", "Darwish", "Aziz", "Khalil", "El Sayed",
                "Abdel Rahman", "Barakat", "Hijazi", "Sabbagh"},
            false},
        {17, {"India"},
            {"Rahul", "Arjun", "Vikram", "Suresh", "Anil", "Ravi", "Karthik", "Sanjay", "Joseph", "Thomas", "Aditya",
                "Nikhil"},
            {"Priya", "Anjali", "Deepa", "Lakshmi", "Kavya", "Sneha", "Meera", "Pooja", "Divya", "Anita", "Shalini",
                "Neha"},
            {"Sharma", "Nair", "Menon", "Pillai", "Patel", "Iyer", "Reddy", "Kumar", "D'Souza", "D'Costa", "Fernandes",
                "Varghese", "Gupta", "Joshi", "Mathew"},
            false},
        {8, {"Pakistan"}, {"Imran", "Bilal", "Usman", "Hamza", "Asad", "Zubair", "Kashif", "Adnan"},
            {"Ayesha", "Sana", "Hira", "Mahnoor", "Zainab", "Sadia", "Nida", "Amina"},
            {"Khan", "Qureshi", "Siddiqui", "Malik", "Butt", "Chaudhry", "Sheikh", "Raza"}, false},
        {12, {"Philippines"}, {"Jose", "Mark", "John Paul", "Renato", "Ramon", "Carlo", "Jerome", "Miguel", "Paolo"},
            {"Maria", "Grace", "Joy", "Kristine", "Angelica", "Rowena", "Marites", "Camille", "Jasmine"},
            {"Santos", "Reyes", "Cruz", "Bautista", "Garcia", "Mendoza", "Villanueva", "Dela Cruz", "Ramos", "Aquino"},
            false},
        {7, {"United Kingdom", "United States"},
            {"James", "Oliver", "Daniel", "Thomas", "Michael", "William", "Harry", "George"},
            {"Emma", "Sophie", "Charlotte", "Hannah", "Claire", "Emily", "Rachel", "Olivia"},
            {"Smith", "Taylor", "Brown", "Wilson", "Johnson", "Miller", "Evans", "Clarke", "Robinson", "Wright"},
            false},
        {5, {"Ireland"}, {"Liam", "Patrick", "Sean", "Conor", "Niall", "Ciaran"},
            {"Siobhan", "Aoife", "Niamh", "Ciara", "Orla", "Sinead"},
            {"O'Brien", "O'Connor", "O'Neill", "O'Sullivan", "Murphy", "Walsh", "Byrne", "Kelly"}, false},
        {3, {"Nigeria"}, {"Chinedu", "Emeka", "Tunde", "Olumide", "Ifeanyi"},
            {"Amara", "Ngozi", "Chioma", "Funmilayo", "Adaeze"},
            {"Okafor", "Adeyemi", "Okonkwo", "Balogun", "Nwosu", "Eze"}, false},
        {3, {"Kenya"}, {"Kamau", "Otieno", "Samuel", "David", "Brian"},
            {"Wanjiru", "Achieng", "Esther", "Faith", "Mercy"}, {"Mwangi", "Odhiambo", "Kariuki", "Njoroge", "Wafula"},
            false},
        {4, {"Iran"}, {"Reza", "Ali", "Amir", "Mehdi", "Hossein", "Dariush"},
            {"Maryam", "Sara", "Shirin", "Neda", "Parisa", "Leila"},
            {"Hosseini", "Rahimi", "Karimi", "Tehrani", "Ahmadi", "Moradi"}, false},
        {4, {"Russia", "Ukraine"}, {"Dmitry", "Sergey", "Alexei", "Ivan", "Nikolai"},
            {"Olga", "Anna", "Natalia", "Elena", "Svetlana"},
            {"Petrenko", "Kovalenko", "Shevchenko", "Bondarenko", "Tkachenko"}, // the same for men and women
            false},
    };
}

struct CityDef {
    const char* city;
    const char* emirate;
    // The landline prefix used for patients' home phones in this city.
    const char* phonePrefix;
    // The four weights add up to 100, so each one is about the percentage of patients living in
    // that city.
    int weight;
    QStringList areas;
};

// Like nameGroups, a fresh list on each call; writePatients reads it once.
QList<CityDef> cities()
{
    return {
        {"Dubai", "Dubai", "04", 70,
            {"Al Barsha", "Jumeirah", "Deira", "Bur Dubai", "Karama", "Dubai Marina", "Mirdif", "Al Nahda",
                "Jumeirah Lake Towers", "Al Qusais", "Discovery Gardens", "Arabian Ranches", "Al Warqa", "Umm Suqeim"}},
        {"Sharjah", "Sharjah", "06", 15, {"Al Majaz", "Al Nahda", "Al Khan", "Muwaileh", "Al Taawun"}},
        {"Ajman", "Ajman", "06", 7, {"Al Nuaimiya", "Al Rashidiya", "Al Jurf"}},
        {"Abu Dhabi", "Abu Dhabi", "02", 8, {"Khalifa City", "Al Reem Island", "Al Khalidiyah", "Mussafah"}},
    };
}

// Names for apartment buildings; villas get a street number instead.
const char* const buildings[] = {"Al Fajer", "Marina Crown", "Al Zarooni", "Lake View", "Palm Residence", "Rose",
    "Sky Gardens", "Al Attar", "Silver Sands", "Golden Tower", "Al Noor", "Park View"};

struct JobDef {
    const char* occupation;
    const char* employer;
    const char* address;
};

// The job decides the occupation, employer and employer address. The employer's phone is always a
// 04 number and the employer's city is always Dubai, whatever the job.
const JobDef jobs[] = {
    {"Civil Engineer", "Gulf Engineering Consultants", "Al Garhoud"},
    {"Teacher", "Dubai Heights Academy", "Al Barsha South"},
    {"Accountant", "Desert Star Trading LLC", "Business Bay"},
    {"Sales Manager", "Horizon Motors", "Sheikh Zayed Road"},
    {"IT Consultant", "Emirates Tech Solutions", "Dubai Internet City"},
    {"Driver", "Fast Line Transport", "Al Quoz Industrial Area 3"},
    {"Chef", "Marina Grand Hotel", "Dubai Marina"},
    {"Architect", "Skyline Design Studio", "Dubai Design District"},
    {"Bank Officer", "Crescent Bank", "Dubai International Financial Centre"},
    {"Nurse", "City Care Hospital", "Al Qusais"},
    {"Pharmacist", "Wellness Pharmacy", "Karama"},
    {"Marketing Executive", "Bright Pixel Media", "Media City"},
    {"Government Officer", "Municipal Services Department", "Deira"},
    {"Airline Cabin Crew", "Falcon Airways", "Al Garhoud"},
    {"Project Manager", "Blue Water Contracting", "Jebel Ali"},
    {"Receptionist", "Palm Leaf Hotel", "Jumeirah"},
};

// One filled-in medical record. writeMedicalRecord picks among the templates of the visit's
// doctor's speciality, and skips a speciality that has none.
struct RxTemplate {
    const char* speciality;
    const char* complaints;
    const char* tests;
    const char* results;
    const char* treatments;
    const char* prescription;
    const char* diagnosis;
};

const RxTemplate rxTemplates[] = {
    {"General Practice", "Fever, sore throat and body aches for 3 days.",
        "Temperature, throat examination, rapid strep test.",
        "Temperature 38.4 C, inflamed tonsils, strep test negative.", "Consultation, advice on fluids and rest.",
        "Paracetamol 500 mg every 6 hours for 3 days; throat lozenges.", "Acute viral pharyngitis"},
    {"General Practice", "Tiredness and frequent urination for two weeks.",
        "Random blood sugar, HbA1c, urine analysis.", "Random blood sugar 14.2 mmol/L, HbA1c 8.1%, glucose in urine.",
        "Consultation, diet counselling.", "Metformin 500 mg twice daily with meals.",
        "Diabetes mellitus type 2, newly diagnosed"},
    {"General Practice", "Headache and dizziness in the mornings.", "Blood pressure on both arms, fundoscopy.",
        "Blood pressure 156/98 and 152/96; fundi normal.", "Consultation, salt restriction advised.",
        "Amlodipine 5 mg daily; review in 2 weeks.", "Essential hypertension"},
    {"General Practice", "Dry cough and runny nose for 5 days.", "Chest auscultation, oxygen saturation.",
        "Chest clear, SpO2 98%.", "Consultation.", "Cetirizine 10 mg at night; saline nasal spray.",
        "Upper respiratory tract infection"},
    {"Dentistry", "Pain in the lower left molar when chewing.", "Dental examination, periapical X-ray.",
        "Deep caries on tooth 36 reaching the pulp.", "Root canal treatment started, temporary filling.",
        "Ibuprofen 400 mg three times daily after food for 3 days.", "Irreversible pulpitis, tooth 36"},
    {"Dentistry", "Bleeding gums while brushing.", "Periodontal charting.",
        "Generalised plaque and calculus, pockets 3-4 mm.", "Scaling and polishing.",
        "Chlorhexidine mouthwash 0.12% twice daily for 1 week.", "Chronic gingivitis"},
    {"Pediatrics", "Fever and ear pain since last night.", "Otoscopy, temperature.",
        "Right ear drum red and bulging; temperature 38.6 C.", "Consultation.",
        "Amoxicillin syrup 250 mg three times daily for 7 days; paracetamol syrup as needed.",
        "Acute otitis media, right ear"},
    {"Pediatrics", "Wheezing and cough at night.", "Chest auscultation, peak flow.",
        "Bilateral wheeze, peak flow 70% of predicted.", "Nebulization with salbutamol.",
        "Salbutamol inhaler with spacer, 2 puffs as needed.", "Asthma exacerbation, mild"},
    {"Pediatrics", "Routine check at 12 months.", "Weight, length, head circumference, development screen.",
        "Growth on the 50th centile; milestones normal.", "Well baby check, MMR vaccination.",
        "Vitamin D drops 400 IU daily.", "Healthy child"},
    {"Dermatology", "Itchy red patches on both elbows.", "Skin examination, dermoscopy.",
        "Well-defined scaly plaques on extensor surfaces.", "Consultation.",
        "Calcipotriol ointment twice daily for 4 weeks.", "Plaque psoriasis"},
    {"Dermatology", "Pimples on the face for several months.", "Skin examination.",
        "Comedones and inflammatory papules on cheeks.", "Acne treatment session.",
        "Adapalene 0.1% gel at night; benzoyl peroxide wash.", "Acne vulgaris, moderate"},
    {"Gynecology", "Missed period, nausea in the mornings.", "Urine pregnancy test, pelvic ultrasound.",
        "Pregnancy test positive; single intrauterine pregnancy of 7 weeks.", "Antenatal visit.",
        "Folic acid 5 mg daily; prenatal vitamins.", "Intrauterine pregnancy, 7 weeks"},
    {"Gynecology", "Routine yearly check.", "Pap smear, breast examination.",
        "Examination normal; smear sent to the laboratory.", "Pap smear.", "None.",
        "Routine gynecological examination"},
    {"Orthopedics", "Pain in the right knee when climbing stairs.", "Knee examination, X-ray of the right knee.",
        "Joint space narrowing, small osteophytes.", "Joint injection, physiotherapy referral.",
        "Paracetamol 1 g as needed; glucosamine 1500 mg daily.", "Osteoarthritis of the right knee"},
    {"Orthopedics", "Fell on the outstretched left hand.", "X-ray of the left wrist.",
        "Undisplaced fracture of the distal radius.", "Fracture casting, below-elbow cast.",
        "Ibuprofen 400 mg three times daily for 5 days.", "Fracture of the distal radius, left"},
    {"Cardiology", "Chest tightness on exertion.", "ECG, treadmill stress test, lipid profile.",
        "ST depression at peak exercise; LDL 4.6 mmol/L.", "Consultation, referral for coronary angiography.",
        "Aspirin 81 mg daily; atorvastatin 40 mg at night.", "Suspected stable angina"},
    {"Cardiology", "Palpitations, mostly in the evening.", "ECG, 24-hour Holter monitoring.",
        "Occasional ventricular ectopic beats, no sustained arrhythmia.", "Consultation, reassurance.",
        "Reduce caffeine; review in 3 months.", "Benign ventricular ectopy"},
};

struct ExpenseItem {
    const char* category;
    const char* details;
    // Base quantity; in writeExpenses a quantity of 10 or more is doubled about half the time.
    double quantity;
    // Turned into Money by multiplying by 100 as the raw value. For example, 4500 hundredths,
    // which is 45 dirhams, become raw 450000.
    int priceFils; // unit price in hundredths of a dirham
    const char* supplier;
    // Relative chance of being the item in one of the 180 occasional purchases.
    int weight;
};

// Each category must be one of writeExpenses' category names, or the row gets category id 0 from
// the hash lookup's default.
const ExpenseItem occasionalExpenses[] = {
    {"Medical Supplies", "Disposable examination gloves", 10, 4500, "MedSource Trading LLC", 8},
    {"Medical Supplies", "Syringes 5 ml, box of 100", 4, 6000, "MedSource Trading LLC", 6},
    {"Medical Supplies", "Surgical face masks, box of 50", 12, 2500, "MedSource Trading LLC", 6},
    {"Medical Supplies", "Alcohol swabs, box of 200", 10, 1800, "MedSource Trading LLC", 4},
    {"Medical Supplies", "Dental composite kit", 2, 85000, "Gulf Dental Supplies", 3},
    {"Medical Supplies", "Bandages and sterile gauze", 15, 1850, "MedSource Trading LLC", 4},
    {"Medical Supplies", "Influenza vaccine doses", 30, 4200, "Pharma Gulf Distribution", 3},
    {"Medical Supplies", "ECG electrodes, pack of 50", 6, 3800, "CardioTech Middle East", 3},
    {"Medical Supplies", "Blood glucose test strips", 10, 6500, "Pharma Gulf Distribution", 4},
    {"Medical Supplies", "Sterilisation pouches", 5, 9500, "Gulf Dental Supplies", 3},
    {"Office Supplies", "Printer paper A4, 5 reams", 2, 11000, "Office World Dubai", 4},
    {"Office Supplies", "Toner cartridge for reception printer", 1, 42000, "Office World Dubai", 2},
    {"Office Supplies", "Appointment cards printing", 1, 65000, "Quick Print Press", 1},
    {"Office Supplies", "Stationery and files", 1, 31000, "Office World Dubai", 2},
    {"Maintenance", "Air conditioning service", 1, 120000, "Cool Breeze AC Services", 2},
    {"Maintenance", "Dental chair servicing", 1, 180000, "Gulf Dental Supplies", 1},
    {"Maintenance", "Autoclave calibration", 1, 95000, "MedEquip Services", 1},
    {"Maintenance", "Plumbing repair in patient washroom", 1, 48000, "Al Khaleej Technical Services", 1},
    {"Maintenance", "Deep cleaning of the clinic", 1, 90000, "Sparkle Cleaning Services", 2},
    {"Marketing", "Social media advertising", 1, 150000, "Bright Pixel Media", 2},
    {"Marketing", "Flyers for the free health check day", 2000, 35, "Quick Print Press", 1},
};

// ---------------------------------------------------------------- rules

QString text(const char* s) { return QString::fromUtf8(s); }

// ---------------------------------------------------------------- the clinic being built

struct Doctor {
    // Employee id returned by EmployeeStore::insert.
    qint64 empId = 0;
    // The speciality's id, used as the doctor's department and as the key into m_treatments.
    qint64 deptId = 0;
    QString speciality;
    // Copied from DoctorDef::weight for planDay.
    int weight = 1;
};

struct TreatmentRow {
    qint64 id = 0;
    QString name;
    // The clinic's price in m_treatments. In invoiceOf's offered list it is the company's price
    // when the visit is billed to insurance.
    Money price;
};

struct Company {
    qint64 id = 0;
    // Copied from CompanyDef::numberPrefix to build members' insurance numbers.
    QString numberPrefix;
};

struct Patient {
    qint64 id = 0;
    int sex = 1;
    // Whole years on today's date. Ages 16 and 17 are never drawn, so the < 16 and >= 16 tests in
    // eligiblePatients split children from adults cleanly.
    int age = 0;
    // 0 for an uninsured patient.
    qint64 insId = 0;
    // "0" for an uninsured patient, otherwise prefix-digits.
    QString insNo;
    // The family doctor's employee id. choosePatient prefers a doctor's own patients in its first
    // tries.
    qint64 doctorId = 0;
};

// How far back the demo clinic's appointments, invoices and expenses go, and how far ahead
// appointments are booked.
constexpr int historyDays = 730;
// Days -730 through +28 around today are planned, skipping Fridays. Days after today are booked
// less the further ahead they lie (see planDay).
constexpr int bookedDaysAhead = 28;

struct Visit {
    QDate date;
    // A timeId counts from 1; slotTime turns it into a clock time.
    int slot = 0; // timeId the visit started at
    // Indices into m_patients and m_doctors, not database ids.
    int patient = 0; // index into patients
    int doctor = 0; // index into doctors
    // True when the visit is within the last 29 days or today (dayOffset > -30). Insurance claims
    // of recent visits are more often left unpaid in invoiceOf.
    bool recent = false;
};

// Holds the database, data folder, today's date and the generator, plus the tables that each write
// step fills for the later ones. One instance builds one clinic through run().
class DemoBuilder {
public:
    // Today's date is taken once, so every row uses the same day even if the build runs past
    // midnight.
    DemoBuilder(QSqlDatabase db, const DataFolder& folder)
        : m_db(std::move(db))
        , m_folder(folder)
        , m_today(QDate::currentDate())
    {
    }

    void run();

private:
    void refuseFilledDatabase() const;
    void writeSetup();
    void writeCompanies();
    void readReferenceRows();
    void writeStaff();
    void writeAccounts();
    void writeDiseases();
    void writeTreatments();
    void writePrices();
    void writePatients();
    void writeVisits();
    double demand(const QDate& date) const;
    void planDay(int dayOffset, QList<AppointmentInput>& appointments, QList<Visit>& invoiced);
    InvoiceDraft invoiceOf(const Visit& v);
    void writeMedicalRecord(const Visit& v, const QDate& date, const QTime& time);
    void writeExpenses();
    void writePhotos();

    QList<int> eligiblePatients(const Doctor& d) const;
    int choosePatient(int doctorIndex, const QSet<int>& busy);
    qint64 modeId(const char* name) const;
    QTime slotTime(int timeId) const;

    QSqlDatabase m_db;
    DataFolder m_folder;
    QDate m_today;
    // Shared by every step. The order in which the steps and branches draw from it decides the
    // whole clinic.
    DemoRandom m_rng {demoSeed};

    // The day's time slots as text; timeId n is entry n-1.
    QStringList m_slots;
    QHash<QString, qint64> m_specialityIds;
    QHash<QString, qint64> m_countryIds;
    QHash<QString, qint64> m_modeIds;
    // Used for companies and for nationalities not found by name; replaced by the looked-up id
    // when the country list has the name.
    qint64 m_uaeId = 203;
    // Lowest employee id with designation SA. It owns the admin account and makes some invoices
    // and purchases.
    qint64 m_adminId = 0;
    QHash<QString, qint64> m_staffIds; // by designation code (the first of each)
    // In doctorDefs order, filled by writeStaff.
    QList<Doctor> m_doctors;
    // In companyDefs order.
    QList<Company> m_companies;
    QList<qint64> m_diseaseIds; // parallel to diseaseDefs
    QList<qint64> m_treatmentIds; // parallel to treatmentDefs
    // Entry 0 of each list is that speciality's consultation, because treatmentDefs lists it
    // first.
    QHash<qint64, QList<TreatmentRow>> m_treatments; // by speciality, in id order
    // Only treatments that a company pays for have a key here; invoiceOf tests with contains() to
    // decide what an insured visit may bill.
    QHash<QPair<qint64, qint64>, Money> m_prices; // (treatId, insId)
    // In insert order; Visit::patient and m_eligible hold indices into this list.
    QList<Patient> m_patients;
    // Parallel to m_doctors: each entry lists the indices of the patients that doctor may see.
    QList<QList<int>> m_eligible; // per doctor
};

// The steps run in an order the shared tables need. Each step only reads ids that earlier steps
// stored, and a DbError thrown at any point leaves without commit, so the Transaction's destructor
// rolls everything back.
void DemoBuilder::run()
{
    // Checked before the transaction begins, so a refused call writes nothing.
    refuseFilledDatabase();
    // One transaction for the whole clinic (the stores' own transactions nest in
    // it as savepoints): a failure leaves the database as new.
    Transaction tx(m_db);
    // Rows the program makes up are no one's work: the trail gets one event for the whole clinic.
    AuditTrail::pauseRows(m_db);
    // Must come first: it stores the time slots that planDay and slotTime read.
    writeSetup();
    writeCompanies();
    // Taken before any patient is written, so no other workstation inserts into PATIENT_DETAILS
    // while the demo's patients get their ids.
    tx.lockForNewId(QStringLiteral("PATIENT_DETAILS"));
    // Speciality and payment-mode ids are needed by staff, treatments, invoices and expenses.
    readReferenceRows();
    writeStaff();
    // Needs m_adminId and the receptionist's id from writeStaff.
    writeAccounts();
    writeDiseases();
    writeTreatments();
    // Needs m_treatments and m_companies; its prices decide what insured invoices can bill.
    writePrices();
    // Needs the companies, doctors and disease ids, and builds m_eligible for writeVisits.
    writePatients();
    writeVisits();
    writeExpenses();
    // Needs patients; it uses the data folder's images folder.
    writePhotos();
    AuditTrail::resumeRows(m_db);
    AuditTrail::record(m_db, QStringLiteral("demo data"), {}, {});
    // Committing ends the outer transaction, and with it every savepoint the stores opened inside
    // it.
    tx.commit();
}

void DemoBuilder::refuseFilledDatabase() const
{
    // A single setup row or a single patient is enough to count as a clinic's data.
    if (sql::exists(m_db, QStringLiteral("SELECT setupId FROM setup"))
        || sql::exists(m_db, QStringLiteral("SELECT patientId FROM PATIENT_DETAILS")))
        throw DbError(
            QStringLiteral("Demo data goes only into a new clinic; this database already holds a clinic's data."));
}

void DemoBuilder::writeSetup()
{
    ClinicSetup s;
    s.clinic = text(clinicName);
    s.email = QStringLiteral("info@alnoorclinic.ae");
    s.phone = QStringLiteral("043456789");
    s.mobile = QStringLiteral("Dubai");
    s.fax = QStringLiteral("043456790");
    s.city = QStringLiteral("Dubai");
    s.country = QStringLiteral("United Arab Emirates");
    s.address = QStringLiteral("Villa 27, Al Wasl Road, Jumeirah 1");
    s.pobox = QStringLiteral("74512");
    // Whole hours and a slot length that SetupStore turns into the day's time slots. planDay's
    // morning limit of 13 slots is worked out for these values.
    s.startTime = QStringLiteral("9");
    s.endTime = QStringLiteral("17");
    s.consultationTime = QStringLiteral("15");
    s.fileNumberScheme = ClinicSetup::AutoNumber;
    SetupStore store(m_db);
    store.saveNew(s);
    // timings() gives the slots as text in the "H:mm" form that slotTime parses.
    m_slots = store.timings();
    if (m_slots.size() < 4)
        throw DbError(QStringLiteral("The clinic's day has too few time slots for demo appointments."));
}

void DemoBuilder::writeCompanies()
{
    InsuranceStore store(m_db);
    // Country ids by name, for the companies here and for patients' nationalities later.
    for (const Country& c : store.countries())
        m_countryIds.insert(c.name, c.id);
    m_uaeId = m_countryIds.value(QStringLiteral("United Arab Emirates"), 203);
    for (const CompanyDef& d : companyDefs) {
        InsuranceCompany c;
        c.name = text(d.name);
        c.contactPerson = text(d.contact);
        c.phone = text(d.phone);
        c.mobile = text(d.mobile);
        c.fax = text(d.fax);
        c.email = text(d.email);
        c.state = text(d.state);
        c.city = text(d.city);
        c.countryId = m_uaeId;
        c.address = text(d.address);
        c.pobox = text(d.pobox);
        c.notes = text(d.notes);
        // Stores the new company id with its number prefix, in companyDefs order.
        m_companies.append({store.insert(c), text(d.numberPrefix)});
    }
}

void DemoBuilder::readReferenceRows()
{
    for (const Speciality& s : TreatmentStore(m_db).specialities())
        m_specialityIds.insert(s.name, s.id);
    // Ordered by id; the names become keys of m_modeIds for modeId.
    QSqlQuery q = sql::exec(m_db, QStringLiteral("SELECT modeId, mode FROM PAYMENT_MODES ORDER BY modeId"));
    while (q.next())
        m_modeIds.insert(q.value(1).toString(), q.value(0).toLongLong());
    // modeId's fallback takes the smallest id, which needs at least one mode.
    if (m_modeIds.isEmpty())
        throw DbError(QStringLiteral("The database has no payment modes."));
}

// A plain hash lookup by the mode's name; it never draws from the generator.
qint64 DemoBuilder::modeId(const char* name) const
{
    const auto it = m_modeIds.constFind(text(name));
    if (it != m_modeIds.constEnd())
        return it.value();
    // An installation with other payment modes: the first one stands in.
    return *std::min_element(m_modeIds.constBegin(), m_modeIds.constEnd());
}

void DemoBuilder::writeStaff()
{
    // MIN over no matching rows still returns one row holding NULL, while scalar gives an invalid
    // QVariant only when no row comes back, so both cases are checked below.
    const QVariant admin = sql::scalar(
        m_db, QStringLiteral("SELECT MIN(empId) FROM EMPLOYEES WHERE emp_designation = ?"), {QStringLiteral("SA")});
    if (admin.isNull() || !admin.isValid())
        throw DbError(QStringLiteral("The clinic's administrator (designation SA) is missing from the database."));
    m_adminId = admin.toLongLong();

    DesignationStore designations(m_db);
    for (const DesignationDef& d : designationDefs)
        designations.insert(text(d.code), text(d.name));

    EmployeeStore employees(m_db);
    for (const DoctorDef& d : doctorDefs) {
        const QString speciality = text(d.speciality);
        if (!m_specialityIds.contains(speciality))
            throw DbError(QStringLiteral("The speciality \"%1\" is missing from the database.").arg(speciality));
        EmployeeInput in;
        in.firstName = text(d.first);
        in.lastName = text(d.last);
        in.designationCode = QStringLiteral("D");
        in.degree = text(d.degree);
        // Every doctor gets title id 4; staff take theirs from staffDefs.
        in.titleId = 4;
        // The speciality id becomes the doctor's department, later the key for treatments and
        // invoices.
        in.deptId = int(m_specialityIds.value(speciality));
        m_doctors.append({employees.insert(in), in.deptId, speciality, d.weight});
    }
    for (const StaffDef& d : staffDefs) {
        EmployeeInput in;
        in.firstName = text(d.first);
        in.lastName = text(d.last);
        in.designationCode = text(d.code);
        in.degree = text(d.degree);
        in.titleId = d.titleId;
        in.deptId = 0;
        const qint64 id = employees.insert(in);
        // Keeps the first employee of each designation code only.
        if (!m_staffIds.contains(in.designationCode))
            m_staffIds.insert(in.designationCode, id);
    }
}

void DemoBuilder::writeAccounts()
{
    // The default login password comes from the data folder's settings file, and both accounts get
    // it.
    const Settings settings(m_folder.settingsFile());
    const QString password = settings.loginDefaultPassword();
    RightsStore rights(m_db, PasswordHash::fromSettings(settings));
    rights.insertAccount(m_adminId, QStringLiteral("admin"), password, 100, QStringLiteral("1111111"));
    // The reception account goes to the first employee with code R.
    rights.insertAccount(
        m_staffIds.value(QStringLiteral("R")), QStringLiteral("reception"), password, 5, QStringLiteral("0111001"));
}

void DemoBuilder::writeDiseases()
{
    DiseaseStore store(m_db);
    QHash<QString, qint64> categoryIds;
    // Categories are disease rows with an empty code and parent 0; their ids become the parents of
    // the diseases below.
    for (const char* c : diseaseCategories)
        categoryIds.insert(text(c), store.insert(QString(), text(c), 0));
    for (const DiseaseDef& d : diseaseDefs)
        m_diseaseIds.append(store.insert(text(d.code), text(d.name), categoryIds.value(text(d.category))));
}

void DemoBuilder::writeTreatments()
{
    TreatmentStore store(m_db);
    for (const TreatmentDef& d : treatmentDefs) {
        const QString speciality = text(d.speciality);
        TreatmentInput in;
        in.name = text(d.name);
        in.price = Money::fromUnits(d.price);
        in.specialityId = m_specialityIds.value(speciality);
        in.specialityName = speciality;
        const qint64 id = store.insert(in);
        m_treatmentIds.append(id);
        // Listed per speciality in treatmentDefs order. The name kept is the store's stored form,
        // as the invoice lists show it.
        m_treatments[in.specialityId].append({id, TreatmentStore::storedName(in.name), *in.price});
    }
}

void DemoBuilder::writePrices()
{
    InsurancePriceStore store(m_db);
    for (int c = 0; c < m_companies.size(); ++c) {
        const Company& company = m_companies.at(c);
        for (int i = 0; i < int(std::size(treatmentDefs)); ++i) {
            const TreatmentDef& d = treatmentDefs[i];
            const qint64 treatId = m_treatmentIds.at(i);
            // The consultation is the first treatment of its speciality's list.
            const bool consultation
                = m_treatments.value(m_specialityIds.value(text(d.speciality))).first().id == treatId;
            // Every company pays for consultations; each leaves out a few other treatments.
            if (!d.covered || (!consultation && m_rng.chance(8)))
                continue;
            // Rounded to 5 dirhams, as price lists are.
            const double units = d.price * companyDefs[c].pricePercent / 100.0;
            // Rounds to the nearest multiple of 5, halves away from zero. For example, 150 at 85
            // percent is 127.5, 127.5 / 5 = 25.5, which rounds to 26, and 26 × 5 gives 130.
            const Money price = Money::fromUnits(std::llround(units / 5.0) * 5);
            store.insert(treatId, company.id, price);
            // Mirrors the stored price so invoiceOf can bill the company's amount without reading
            // it back.
            m_prices.insert({treatId, company.id}, price);
        }
    }
}

void DemoBuilder::writePatients()
{
    // The weight lists are parallel to their source lists, so weighted() returns an index into
    // them.
    const QList<NameGroup> groups = nameGroups();
    QList<int> groupWeights;
    for (const NameGroup& g : groups)
        groupWeights << g.weight;
    const QList<CityDef> cityList = cities();
    QList<int> cityWeights;
    for (const CityDef& c : cityList)
        cityWeights << c.weight;
    QList<int> diseaseWeights;
    for (const DiseaseDef& d : diseaseDefs)
        diseaseWeights << d.weight;

    // Returns the which-th doctor (from 0) of the speciality, in doctorDefs order. If there are
    // fewer such doctors, it falls back to the first doctor of all.
    auto doctorOf = [&](const char* speciality, int which) -> qint64 {
        int seen = 0;
        for (const Doctor& d : m_doctors) {
            if (d.speciality == text(speciality) && seen++ == which)
                return d.empId;
        }
        return m_doctors.first().empId;
    };

    PatientStore patientStore(m_db);
    // Taken once before the loop and passed to every insert.
    const FileNumberPlan plan = patientStore.nextFileNumber();
    const int count = 800;
    // These sets last for this build only; they keep full names mostly unique and mobiles and
    // insurance numbers always unique among the demo patients.
    QSet<QString> names;
    QSet<QString> mobiles;
    QSet<QString> insuranceNumbers;
    const QStringList mobilePrefixes = {"050", "052", "054", "055", "056", "058"};
    const QStringList mailHosts = {"gmail.com", "yahoo.com", "outlook.com", "hotmail.com", "icloud.com"};

    for (int i = 0; i < count; ++i) {
        const NameGroup& g = groups.at(m_rng.weighted(groupWeights));
        // 1 is male and 2 female; the name lists and the Gynecology test in eligiblePatients use
        // the same values.
        const int sex = m_rng.chance(50) ? 1 : 2;
        const bool child = m_rng.chance(22);
        // 22 in 100 patients are children aged 0 to 15. Of the adults, 80 in 100 are 18 to 55 and
        // the rest 56 to 84; 16 and 17 never occur.
        const int age
            = child ? m_rng.between(0, 15) : (m_rng.chance(80) ? m_rng.between(18, 55) : m_rng.between(56, 84));

        // Mostly names of their own; in a practice this size a few patients share one, as they do.
        QString first;
        QString last;
        // After 20 tries that all hit names already used, the last pair is kept, so a few
        // duplicates can occur.
        for (int tries = 0; tries < 20; ++tries) {
            first = m_rng.pick(sex == 1 ? g.male : g.female);
            last = m_rng.pick(g.last);
            if (!names.contains(first + u' ' + last))
                break;
        }
        names.insert(first + u' ' + last);

        // Goes back `age` years and then up to 364 more days, so the patient is still `age` today.
        // For example, age 30 and 100 days gives a birthday 30 years and 100 days ago.
        const QDate dob = m_today.addYears(-age).addDays(-m_rng.below(365));
        const CityDef& city = cityList.at(m_rng.weighted(cityWeights));
        const QString area = m_rng.pick(city.areas);
        QString address;
        // The chance is tested only for groups without villas, so only those groups use this draw.
        if (g.villas || m_rng.chance(15))
            address = QStringLiteral("Villa %1, Street %2, %3")
                          .arg(m_rng.between(1, 120))
                          .arg(m_rng.between(1, 40))
                          .arg(area);
        else
            address = QStringLiteral("Apartment %1%2, %3 Building, %4")
                          .arg(m_rng.between(1, 24))
                          .arg(m_rng.between(1, 12), 2, 10, QChar(u'0'))
                          .arg(text(buildings[m_rng.below(int(std::size(buildings)))]), area);

        QString mobile;
        // Draws again until the number is unused; the prefix plus seven digits gives a ten-digit
        // mobile.
        do {
            mobile = m_rng.pick(mobilePrefixes) + QString::number(m_rng.between(1000000, 9999999));
        } while (mobiles.contains(mobile));
        mobiles.insert(mobile);
        // 35 in 100 have a landline made of the city's prefix and seven digits.
        const QString phone
            = m_rng.chance(35) ? text(city.phonePrefix) + QString::number(m_rng.between(2000000, 8999999)) : QString();
        const QString pobox = m_rng.chance(40) ? QString::number(m_rng.between(1000, 99999)) : QString();

        QString email;
        if (!child && m_rng.chance(60)) {
            // Lower case, apostrophes and spaces removed. For example, first name "John Paul" and
            // last name "Dela Cruz" give "johnpaul.delacruz", sometimes followed by a number from
            // 1 to 99.
            QString local = (first + u'.' + last).toLower();
            local.remove(u'\'');
            local.replace(u' ', QString());
            if (m_rng.chance(40))
                local += QString::number(m_rng.between(1, 99));
            email = local + u'@' + m_rng.pick(mailHosts);
        }

        // Known diseases, in the order of the disease list (by name), each followed by a comma.
        QList<int> diseases;
        // Children have one disease 15 times in 100. Adults have some 55 in 100 times when older
        // than 45 and 22 in 100 otherwise, and of those 30 in 100 have two.
        const int diseaseCount
            = child ? (m_rng.chance(15) ? 1 : 0) : (m_rng.chance(age > 45 ? 55 : 22) ? (m_rng.chance(30) ? 2 : 1) : 0);
        // Rejects duplicates, and adult-only diseases for children. After 20 tries the patient
        // keeps what was found, possibly fewer than diseaseCount.
        for (int tries = 0; int(diseases.size()) < diseaseCount && tries < 20; ++tries) {
            const int d = m_rng.weighted(diseaseWeights);
            if ((!child || diseaseDefs[d].child) && !diseases.contains(d))
                diseases.append(d);
        }
        // Sorted by disease name with QString::compare, which is case-sensitive.
        std::sort(diseases.begin(), diseases.end(),
            [](int a, int b) { return QString::compare(text(diseaseDefs[a].name), text(diseaseDefs[b].name)) < 0; });
        QString diseaseList;
        QStringList medication;
        for (int d : diseases) {
            // Each id is followed by a comma, the last one too. For example, ids 12 and 3 give
            // "12,3,".
            diseaseList += QString::number(m_diseaseIds.at(d)) + u',';
            if (*diseaseDefs[d].medication)
                medication << text(diseaseDefs[d].medication);
        }

        // Insurance: most working residents are covered by their employer.
        qint64 insId = 0;
        QString insNo = QStringLiteral("0");
        // 62 in 100 patients are insured, with a company picked with equal chance.
        if (m_rng.chance(62)) {
            const Company& c = m_rng.pick(m_companies);
            insId = c.id;
            do {
                insNo = c.numberPrefix + u'-' + QString::number(m_rng.between(1000000, 9999999));
            } while (insuranceNumbers.contains(insNo));
            insuranceNumbers.insert(insNo);
        }

        // Men get title id 1. Women get 2 or 3; only adult women over 24 can get 2.
        int title = 1;
        if (sex == 2)
            title = (!child && age > 24 && m_rng.chance(70)) ? 2 : 3;
        QString occupation;
        QString employer;
        QString empPhone;
        QString empAddress;
        QString empPobox;
        QString empCity;
        // 65 in 100 adults under 65 have a job. Those without one are Students under 25 and
        // Retired from 65, and 25 to 64 year olds are left without an occupation.
        if (!child && age < 65 && m_rng.chance(65)) {
            const JobDef& job = jobs[m_rng.below(int(std::size(jobs)))];
            occupation = text(job.occupation);
            employer = text(job.employer);
            empPhone = QStringLiteral("04") + QString::number(m_rng.between(2000000, 8999999));
            empAddress = text(job.address);
            empPobox = QString::number(m_rng.between(10000, 99999));
            empCity = QStringLiteral("Dubai");
        } else if (!child && age < 25) {
            occupation = QStringLiteral("Student");
        } else if (!child && age >= 65) {
            occupation = QStringLiteral("Retired");
        }
        // Overrides the title chosen above for 2 in 100 adults of either sex; every adult uses
        // this draw.
        if (!child && m_rng.chance(2))
            title = 4;

        // The family doctor: children see the pediatrician, most adults a general practitioner.
        qint64 doctor;
        // Children go to the first pediatrician. 10 in 100 women go to the first gynecologist. 80
        // in 100 of the rest go to one of the first two general practitioners, and the others to
        // any doctor who is neither a pediatrician nor a gynecologist.
        if (child)
            doctor = doctorOf("Pediatrics", 0);
        else if (sex == 2 && m_rng.chance(10))
            doctor = doctorOf("Gynecology", 0);
        else if (m_rng.chance(80))
            doctor = doctorOf("General Practice", m_rng.below(2));
        else {
            QList<qint64> adultDoctors;
            for (const Doctor& d : m_doctors) {
                if (d.speciality != QLatin1String("Pediatrics") && d.speciality != QLatin1String("Gynecology"))
                    adultDoctors.append(d.empId);
            }
            doctor = m_rng.pick(adultDoctors);
        }

        const QString country = m_rng.pick(g.countries);
        // A country name the database lacks falls back to m_uaeId.
        const qint64 nationality = m_countryIds.value(country, m_uaeId);
        // Registered between 70 and 900 days before today.
        const QDate created = m_today.addDays(-m_rng.between(70, 900));

        halvern::Patient p;
        p.firstName = first;
        p.lastName = last;
        p.doctorId = doctor;
        p.insuranceId = insId;
        p.dateOfBirth = dob;
        p.mobile = mobile;
        p.phone = phone;
        p.fax = QStringLiteral("0");
        p.email = email;
        p.address = address;
        p.pobox = pobox;
        p.city = text(city.city);
        p.sex = sex;
        p.nationalityId = nationality;
        p.comments = medication.join(QStringLiteral("; "));
        p.title = title;
        p.diseases = diseaseList;
        p.insuranceNumber = insNo;
        p.state = text(city.emirate);
        p.employer = employer;
        p.occupation = occupation;
        p.employerPhone = empPhone;
        p.employerAddress = empAddress;
        p.employerPobox = empPobox;
        p.employerCity = empCity;
        // Any result other than Written stops the whole build with DbError, which rolls it back.
        if (patientStore.insert(p, plan, created) != PatientWrite::Written)
            throw DbError(QStringLiteral("The demo patient %1 %2 could not be stored.").arg(first, last));
        // The patient's database id is read from p after the insert.
        const qint64 id = p.id;
        m_patients.append({id, sex, age, insId, insNo, doctor});
    }

    // Built only after all patients exist, because the lists hold indices into m_patients.
    for (const Doctor& d : m_doctors)
        m_eligible.append(eligiblePatients(d));
}

// Patients a doctor of this speciality would see.
QList<int> DemoBuilder::eligiblePatients(const Doctor& d) const
{
    QList<int> list;
    for (int i = 0; i < m_patients.size(); ++i) {
        const Patient& p = m_patients.at(i);
        bool ok;
        // Children (under 16) see only the pediatrician, gynecology sees women of 16 and older,
        // dentistry and dermatology see anyone from 4, and every other speciality sees adults.
        if (d.speciality == QLatin1String("Pediatrics"))
            ok = p.age < 16;
        else if (d.speciality == QLatin1String("Gynecology"))
            ok = p.sex == 2 && p.age >= 16;
        else if (d.speciality == QLatin1String("Dentistry") || d.speciality == QLatin1String("Dermatology"))
            ok = p.age >= 4;
        else
            ok = p.age >= 16;
        if (ok)
            list.append(i);
    }
    return list;
}

// Picks a patient from the doctor's pool who has no other appointment that day, preferring the
// doctor's own patients.
int DemoBuilder::choosePatient(int doctorIndex, const QSet<int>& busy)
{
    const QList<int>& pool = m_eligible.at(doctorIndex);
    const qint64 empId = m_doctors.at(doctorIndex).empId;
    // Fallback for when all 12 tries fail. It may be a patient already busy that day.
    int chosen = m_rng.pick(pool);
    for (int tries = 0; tries < 12; ++tries) {
        const int candidate = m_rng.pick(pool);
        // Half of the visits are the doctor's own patients.
        if (busy.contains(candidate) || (tries < 6 && m_patients.at(candidate).doctorId != empId && m_rng.chance(50)))
            continue;
        chosen = candidate;
        break;
    }
    return chosen;
}

QTime DemoBuilder::slotTime(int timeId) const
{
    // timeId n reads entry n-1. An id outside the list gives empty text, which does not parse, so
    // 9:00 is used.
    const QTime t = QTime::fromString(m_slots.value(timeId - 1), QStringLiteral("H:mm"));
    return t.isValid() ? t : QTime(9, 0);
}

// The clinic's calendar, day by day: two years of appointments (invoiced where they were
// kept), today's in every state, and the coming four weeks booked. The clinic is closed on
// Fridays. Everything is written in a few large statements: a clinic's two years are tens of
// thousands of rows.
void DemoBuilder::writeVisits()
{
    QList<AppointmentInput> appointments;
    QList<Visit> invoiced; // in date order, then by time: invoice numbers follow the calendar
    // Plans every day from two years back to four weeks ahead, skipping Fridays, before anything
    // is written.
    for (int day = -historyDays; day <= bookedDaysAhead; ++day) {
        if (m_today.addDays(day).dayOfWeek() == Qt::Friday)
            continue;
        planDay(day, appointments, invoiced);
    }
    // All appointments go in as one batch, and the invoices after them.
    AppointmentStore(m_db).insertMany(appointments);

    QList<InvoiceDraft> drafts;
    drafts.reserve(invoiced.size());
    // Drafts are built in visit order, after all days are planned, so their draws follow the
    // planning draws.
    for (const Visit& v : invoiced)
        drafts << invoiceOf(v);
    InvoiceStore(m_db).insertMany(drafts);

    // The doctors wrote up some of the visits, more of the recent ones.
    const QDate recently = m_today.addDays(-60);
    for (const Visit& v : invoiced) {
        // 10 in 100 visits within the last 60 days get a medical record, and 1 in 100 of the older
        // ones.
        if (m_rng.chance(v.date > recently ? 10 : 1))
            writeMedicalRecord(v, v.date, slotTime(v.slot));
    }
}

// How busy the clinic is on a date, as a share of a full day: it grew over the two years
// (the earlier year about a quarter quieter), and summer, when many residents travel, is slow.
double DemoBuilder::demand(const QDate& date) const
{
    // Indexed by month minus one; the lowest values are July and August.
    static const double season[12] = {1.05, 1.05, 1.0, 0.95, 0.95, 0.85, 0.7, 0.7, 0.95, 1.0, 1.05, 1.0};
    // The share of the history window since the date, from 0 today (and for future dates) to 1 at
    // two years back.
    const double back = std::clamp(double(date.daysTo(m_today)), 0.0, double(historyDays)) / historyDays;
    // 1.0 today down to 0.7 at two years back, times the season. For example, a July about a year
    // ago gives (1 - 0.3 × 0.5) × 0.7, about 0.6.
    return (1.0 - 0.3 * back) * season[date.month() - 1];
}

// One day's appointments of every doctor, spread over the day with free slots between them;
// one may start where the doctor's previous one ends. The coming days are less booked the
// further ahead they lie.
void DemoBuilder::planDay(int dayOffset, QList<AppointmentInput>& appointments, QList<Visit>& invoiced)
{
    const QDate date = m_today.addDays(dayOffset);
    // Slots are numbered from 1. The last slot can only end an appointment, so appointments start
    // in 1..lastSlot-1.
    const int lastSlot = int(m_slots.size()); // can only end an appointment
    const int daySlots = lastSlot - 1;
    // Appointments of today that start before slot 13 count as the morning, and their statuses are
    // drawn differently.
    const int morningEnd = std::min(lastSlot, 13); // 9:00 to 11:45 with the demo's hours
    // Booked fully today and before. Tomorrow is 0.92, falling by 0.03 a day to the floor of 0.15
    // from about day 27 on.
    const double booked = dayOffset > 0 ? std::max(0.15, 0.95 - 0.03 * dayOffset) : 1.0;
    QSet<int> busy; // patients already booked that day
    QList<Visit> ofDay;
    for (int d = 0; d < m_doctors.size(); ++d) {
        const Doctor& doctor = m_doctors.at(d);
        const bool procedures = doctor.speciality == QLatin1String("Dentistry")
            || doctor.speciality == QLatin1String("Orthopedics") || doctor.speciality == QLatin1String("Cardiology");
        // For example, weight 14, demand 1.0 and full booking give 6.3, so 6 appointments, and 4
        // to 8 after the ± 2 below.
        const double expected = doctor.weight * 0.45 * demand(date) * booked;
        const int count = std::max(0, int(std::lround(expected)) + m_rng.between(-2, 2));
        QList<int> lengths;
        int used = 0;
        for (int i = 0; i < count; ++i) {
            // Procedure specialities take two slots 35 in 100 times. Any appointment not made long
            // that way takes two slots 12 in 100 times.
            const int length = procedures && m_rng.chance(35) ? 2 : (m_rng.chance(12) ? 2 : 1);
            // Stops at the first appointment that no longer fits; the rest of the day's count is
            // dropped.
            if (used + length > daySlots)
                break;
            lengths << length;
            used += length;
        }
        // The free slots fall between the appointments at random.
        QList<int> cuts;
        for (int i = 0; i < lengths.size(); ++i)
            cuts << m_rng.between(0, daySlots - used);
        std::sort(cuts.begin(), cuts.end());
        int from = 1;
        int freeBefore = 0;
        for (int i = 0; i < lengths.size(); ++i) {
            // Moves past the free slots added since the previous cut. For example, with cuts {2,
            // 5} and lengths {1, 2}, the first appointment is slots 3 to 4 and the second 7 to 9.
            // The last one ends no later than lastSlot.
            from += cuts.at(i) - freeBefore;
            freeBefore = cuts.at(i);
            const int to = from + lengths.at(i);
            int status;
            const int r = m_rng.below(100);
            // Only status 4 becomes a visit with an invoice. Past days get it 86 times in 100,
            // this morning 55 times, and later today and future days never.
            if (dayOffset < 0)
                status = r < 86 ? 4 : (r < 94 ? 3 : 1);
            else if (dayOffset == 0 && from < morningEnd)
                status = r < 55 ? 4 : (r < 88 ? 2 : 3);
            else if (dayOffset == 0)
                status = r < 55 ? 1 : (r < 82 ? 2 : 3);
            else
                status = r < 90 ? 1 : 3;
            // Marked busy so the patient gets no second appointment that day, unless
            // choosePatient's fallback hands out a busy one.
            const int patient = choosePatient(d, busy);
            busy.insert(patient);
            AppointmentInput in;
            in.patientId = m_patients.at(patient).id;
            in.doctorId = doctor.empId;
            in.timeFrom = from;
            in.timeTo = to;
            in.date = date;
            in.status = status;
            appointments << in;
            if (status == 4)
                ofDay.append({date, from, patient, d, dayOffset > -30});
            from = to;
        }
    }
    // Sorted by starting slot, with doctor order kept among visits of the same slot. Invoices
    // therefore run through each day in time order.
    std::stable_sort(ofDay.begin(), ofDay.end(), [](const Visit& a, const Visit& b) { return a.slot < b.slot; });
    invoiced << ofDay;
}

InvoiceDraft DemoBuilder::invoiceOf(const Visit& v)
{
    const Patient& p = m_patients.at(v.patient);
    const Doctor& doctor = m_doctors.at(v.doctor);
    // The doctor's speciality treatments in treatmentDefs order, with the consultation first.
    const QList<TreatmentRow> all = m_treatments.value(doctor.deptId);

    // An insured patient is billed to the company, now and then privately.
    const bool insured = p.insId > 0 && !m_rng.chance(10);
    QList<TreatmentRow> offered;
    for (const TreatmentRow& t : all) {
        // Insured visits offer only treatments the company prices, at the company's price. Because
        // every company prices every consultation, entry 0 stays the consultation either way.
        if (!insured || m_prices.contains({t.id, p.insId}))
            offered.append(insured ? TreatmentRow {t.id, t.name, m_prices.value({t.id, p.insId})} : t);
    }

    // The consultation, and now and then one or two more treatments.
    QList<int> picks;
    // Index 0, the consultation, is billed 85 times in 100.
    if (m_rng.chance(85))
        picks.append(0);
    // 0, 1 or 2 extra treatments (55, 33 and 12 in 100), but never more than the list holds beyond
    // the consultation.
    const int extras = std::min(int(offered.size()) - 1, m_rng.weighted({55, 33, 12}));
    // The target counts the consultation when it was picked. Duplicates are drawn again, up to 20
    // tries. If the list holds only the consultation, extras is 0 and the loop does not run.
    for (int tries = 0; int(picks.size()) < (picks.isEmpty() ? extras : extras + 1) && tries < 20; ++tries) {
        const int t = m_rng.between(1, int(offered.size()) - 1);
        if (!picks.contains(t))
            picks.append(t);
    }
    // A visit with no consultation and no extras still bills the consultation.
    if (picks.isEmpty())
        picks.append(0);
    std::sort(picks.begin(), picks.end()); // the list shows treatments in id order

    Money fee;
    QList<qint64> treatmentIds;
    // Treatments beyond the store's limit per invoice are dropped from both the fee and the list.
    for (int k = 0; k < picks.size() && k < InvoiceStore::maxTreatments; ++k) {
        const TreatmentRow& t = offered.at(picks.at(k));
        fee += t.price;
        treatmentIds << t.id;
    }

    int discount = 0;
    // 10 percent for 6 in 100 invoices, otherwise 5 percent for 8 in 100 of the rest.
    if (m_rng.chance(6))
        discount = 10;
    else if (m_rng.chance(8))
        discount = 5;
    qint64 madeBy;
    if (discount == 10)
        madeBy = m_adminId; // above the receptionist's limit
    else {
        // 70 in 100 by the receptionist, 12 by the administrator, 18 by the accountant.
        const int who = m_rng.weighted({70, 12, 18});
        madeBy = who == 0 ? m_staffIds.value(QStringLiteral("R"))
            : who == 1    ? m_adminId
                          : m_staffIds.value(QStringLiteral("AC"));
    }
    const Money charge = netFee(fee, Percent::fromWhole(discount));

    qint64 mode;
    // Insured visits are paid through insurance 75 times in 100, otherwise by card or cash.
    // Private visits pay mostly cash or card.
    if (insured) {
        const int m = m_rng.weighted({75, 15, 10});
        mode = modeId(m == 0 ? "Insurance" : m == 1 ? "Card" : "Cash");
    } else {
        const int m = m_rng.weighted({50, 44, 3, 3});
        mode = modeId(m == 0 ? "Cash" : m == 1 ? "Card" : m == 2 ? "Cheque" : "Bank Transfer");
    }

    // What was paid: claims to insurance companies are often still open; private
    // patients mostly pay at the desk.
    enum { Full, Part, Nothing, Advance };
    int paying;
    // Claims paid through insurance are left open or part-paid more often when the visit is
    // recent. They never take the Advance case, which has weight 0 there.
    if (insured && mode == modeId("Insurance"))
        paying = v.recent ? m_rng.weighted({25, 35, 40, 0}) : m_rng.weighted({65, 25, 10, 0});
    else
        paying = m_rng.weighted({88, 7, 3, 2});
    Money paid;
    // The net charge in whole dirhams, with any fraction dropped.
    const qint64 wholeCharge = charge.raw() / Money::Scale;
    switch (paying) {
    case Full:
        paid = charge;
        break;
    case Part: {
        // A co-payment or a deposit: a round part of the net fee.
        const qint64 part = insured ? wholeCharge / 5 : wholeCharge / 2;
        // A part of 0, or one not below the charge, becomes full payment. For example, a charge of
        // 199.50 gives 199 whole dirhams, so 39 for an insured patient or 99 for a private one.
        paid = part > 0 && Money::fromUnits(part) < charge ? Money::fromUnits(part) : charge;
        break;
    }
    case Nothing:
        paid = Money();
        break;
    case Advance:
        // The next multiple of 50 above the whole charge, always more than the charge. For
        // example, 199 gives (3 + 1) × 50 = 200, and 150 gives 200.
        paid = Money::fromUnits((wholeCharge / 50 + 1) * 50);
        break;
    }
    // What the invoice screen would save for the visit, made and last changed on its day.
    InvoiceDraft draft;
    draft.patientId = p.id;
    draft.doctorId = doctor.empId;
    draft.deptId = doctor.deptId;
    // Invoices paid privately by an insured patient carry no company and no insurance number.
    draft.insuranceId = insured ? p.insId : 0;
    draft.insuranceNo = insured ? p.insNo : QString();
    draft.treatmentIds = treatmentIds;
    draft.fee = fee;
    draft.discount = Percent::fromWhole(discount);
    draft.paid = paid;
    draft.paymentModeId = mode;
    draft.madeById = madeBy;
    draft.date = v.date;
    draft.notes = QStringLiteral("Thank You!");
    return draft;
}

void DemoBuilder::writeMedicalRecord(const Visit& v, const QDate& date, const QTime& time)
{
    const Doctor& doctor = m_doctors.at(v.doctor);
    QList<const RxTemplate*> fitting;
    for (const RxTemplate& t : rxTemplates) {
        // Only the templates of the doctor's speciality fit; one is picked with equal chance.
        if (doctor.speciality == text(t.speciality))
            fitting.append(&t);
    }
    if (fitting.isEmpty())
        return;
    const RxTemplate& t = *fitting.at(m_rng.below(int(fitting.size())));
    MedicalRecord r;
    r.patientId = m_patients.at(v.patient).id;
    r.doctorId = doctor.empId;
    r.complaints = text(t.complaints);
    r.tests = text(t.tests);
    r.results = text(t.results);
    r.treatments = text(t.treatments);
    r.prescription = text(t.prescription);
    r.diagnosis = text(t.diagnosis);
    // Dated at the visit's day and starting slot.
    r.visited = QDateTime(date, time);
    MedicalRecordStore(m_db).insert(r);
}

void DemoBuilder::writeExpenses()
{
    // The category tree: parents before their children, so the tree fills in one pass.
    struct CategoryDef {
        const char* name;
        const char* parent;
    };
    const CategoryDef categoryDefs[] = {
        {"Rent", nullptr},
        {"Utilities", nullptr},
        {"Electricity", "Utilities"},
        {"Water", "Utilities"},
        {"Internet and Telephone", "Utilities"},
        {"Supplies", nullptr},
        {"Medical Supplies", "Supplies"},
        {"Office Supplies", "Supplies"},
        {"Salaries", nullptr},
        {"Maintenance", nullptr},
        {"Marketing", nullptr},
    };
    ExpenseCategoryStore categoryStore(m_db);
    QHash<QString, qint64> categories;
    for (const CategoryDef& c : categoryDefs) {
        // Parents come earlier in the list, so their ids are already in the hash. Top-level
        // categories get parent 0.
        const qint64 parent = c.parent ? categories.value(text(c.parent)) : 0;
        categories.insert(text(c.name), categoryStore.insert(text(c.name), parent));
    }

    struct Planned {
        QDate date;
        QString category;
        QString details;
        double quantity;
        Money price;
        qint64 mode;
        qint64 madeBy;
        int status;
        QString supplier;
    };
    QList<Planned> expenses;
    const QDate from = m_today.addDays(-historyDays);
    const qint64 accountant = m_staffIds.value(QStringLiteral("AC"));
    const qint64 nurse = m_staffIds.value(QStringLiteral("N"));
    const QLocale english(QLocale::English);

    // The monthly bills of the two years.
    for (QDate month(from.year(), from.month(), 1); month <= m_today; month = month.addMonths(1)) {
        // Month name and year in English, whatever the system locale, for the bill details.
        const QString name = english.toString(month, QStringLiteral("MMMM yyyy"));
        auto add = [&](const QDate& date, const char* category, const QString& details, double quantity, Money price,
                       const char* mode, const char* supplier) {
            // Drops bills dated before the two-year window or after today, such as early bills of
            // the first month or this month's salaries.
            if (date < from || date > m_today)
                return;
            // Status 2 for bills dated today or in the four days before, 1 for older ones.
            expenses.append({date, text(category), details, quantity, price, modeId(mode), accountant,
                date > m_today.addDays(-5) ? 2 : 1, text(supplier)});
        };
        // A villa clinic on Al Wasl Road, cooled the year round and hardest in summer.
        const bool summer = month.month() >= 6 && month.month() <= 9;
        // Rent falls on the first of the month, electricity and water on the 10th, and internet on
        // the 15th.
        add(month, "Rent", QStringLiteral("Clinic premises rent, %1").arg(name), 1, Money::fromUnits(35000), "Cheque",
            "Al Wasl Properties LLC");
        add(month.addDays(9), "Electricity", QStringLiteral("Electricity bill, %1").arg(name), 1,
            Money::fromUnits((summer ? 9000 : 5200) + m_rng.between(0, 1200)), "Bank Transfer",
            "Dubai Electricity and Water Authority");
        add(month.addDays(9), "Water", QStringLiteral("Water bill, %1").arg(name), 1,
            Money::fromUnits(700 + m_rng.between(0, 300)), "Bank Transfer", "Dubai Electricity and Water Authority");
        add(month.addDays(14), "Internet and Telephone", QStringLiteral("Internet and telephone lines, %1").arg(name),
            1, Money::fromUnits(1499), "Card", "Emirates Telecom Business");
        // Part-time specialists and a small front desk.
        const QDate payday = month.addMonths(1).addDays(-3);
        // The quantity is the number of doctors or staff, at a fixed salary each; salaries fall on
        // the third-last day of the month.
        add(payday, "Salaries", QStringLiteral("Doctors' salaries, %1").arg(name), int(m_doctors.size()),
            Money::fromUnits(24000), "Bank Transfer", "");
        add(payday, "Salaries", QStringLiteral("Staff salaries, %1").arg(name), int(std::size(staffDefs)),
            Money::fromUnits(6500), "Bank Transfer", "");
    }

    // Day-to-day purchases over the two years, the first of them today.
    QList<int> weights;
    for (const ExpenseItem& e : occasionalExpenses)
        weights << e.weight;
    bool first = true;
    for (int purchase = 0; purchase < 180; ++purchase) {
        const ExpenseItem& e = occasionalExpenses[m_rng.weighted(weights)];
        // The first purchase is dated today; the others fall anywhere in the two years, today
        // included.
        const QDate date = first ? m_today : m_today.addDays(-m_rng.between(0, historyDays));
        // Items of 10 or more units are bought in double quantity half of the time.
        const double quantity = e.quantity >= 10 && m_rng.chance(50) ? e.quantity * 2 : e.quantity;
        const int m = m_rng.weighted({35, 45, 20});
        // The first purchase is always status 1. Others from the last six days or today get status
        // 2 in 40 of 100 cases, drawing only when the date test passes.
        const int status = !first && date > m_today.addDays(-7) && m_rng.chance(40) ? 2 : 1;
        // Medical supplies are bought by the first nurse 30 times in 100. The rest go to the
        // administrator 15 times in 100 and otherwise to the accountant.
        const qint64 madeBy = text(e.category) == QLatin1String("Medical Supplies") && m_rng.chance(30) ? nurse
            : m_rng.chance(15)                                                                          ? m_adminId
                                                                                                        : accountant;
        expenses.append({date, text(e.category), text(e.details), quantity, Money::fromRaw(qint64(e.priceFils) * 100),
            modeId(m == 0    ? "Cash"
                    : m == 1 ? "Card"
                             : "Bank Transfer"),
            madeBy, status, text(e.supplier)});
        first = false;
    }
    // Monthly bills were added before the purchases, so on the same date they stay ahead. Rows are
    // inserted in date order.
    std::stable_sort(
        expenses.begin(), expenses.end(), [](const Planned& a, const Planned& b) { return a.date < b.date; });

    ExpenseStore expenseStore(m_db);
    for (const Planned& e : expenses) {
        Expense row;
        row.categoryId = categories.value(e.category);
        row.details = e.details;
        row.quantity = e.quantity;
        row.price = e.price;
        row.paymentModeId = e.mode;
        row.date = e.date;
        row.madeById = e.madeBy;
        row.status = e.status;
        row.supplier = e.supplier;
        // Entered on the day it was spent.
        expenseStore.insert(row, e.date);
    }
}

// A few photo records with pictures drawn here: soft skin-coloured fields with
// a darker patch, as a dermatology or wound follow-up would show. One patient
// has more than a page of the viewer's twelve.
void DemoBuilder::writePhotos()
{
    // Needs a data folder to hold the picture files and at least one patient; otherwise the clinic
    // has no photos.
    if (m_folder.root().isEmpty() || m_patients.isEmpty())
        return;
    const PictureFolder pictures(m_folder.imagesFolder());
    PhotoRecordStore store(m_db);
    const char* const notes[] = {"Before treatment", "Week 1 follow-up", "Week 2, healing well", "After treatment",
        "Left forearm", "Right knee, lateral", "Dermatitis patch", "Scar review"};
    // The picture depends only on its seed, not on the generator, so drawing one never shifts
    // later draws.
    auto drawPicture = [&](int seed, bool portrait) {
        const int w = portrait ? 180 : 240;
        const int h = portrait ? 240 : 180;
        QImage image(w, h, QImage::Format_RGB32);
        // Seed 0 on a 240 × 180 landscape puts the patch centre at (80, 60) with radius 22 and
        // tone 20. The centre always stays in the middle third of each side.
        const int cx = w / 3 + (seed * 37) % (w / 3);
        const int cy = h / 3 + (seed * 53) % (h / 3);
        const double radius = 22.0 + (seed * 7) % 30;
        const int tone = 20 + (seed * 11) % 30;
        for (int y = 0; y < h; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x) {
                // The distance is stretched by 1.3 vertically, so the patch is an ellipse flatter
                // than it is wide. d < 1 lies inside it.
                const double d = std::hypot(double(x - cx), double(y - cy) * 1.3) / radius;
                // Full strength at the centre, fading to nothing at the patch's edge.
                const double patch = d < 1.0 ? 1.0 - d * d : 0.0;
                // Darkens the field gradually towards the bottom-right corner.
                const int shade = (x + y) / 12;
                // Each channel is clamped to 0..255 after subtracting the shading and the patch.
                line[x] = qRgb(qBound(0, 232 - shade - int(patch * 50), 255),
                    qBound(0, 190 - shade - int(patch * (70 + tone)), 255),
                    qBound(0, 160 - shade - int(patch * (60 + tone)), 255));
            }
        }
        return image;
    };
    auto addPhoto = [&](qint64 patientId, int picture, const QDate& date, const char* note) {
        PickedPicture p;
        // The file name the picture claims to come from, with the picture number in two digits:
        // picture 3 gives demo_photo_03.png.
        p.sourcePath = QStringLiteral("demo_photo_%1.png").arg(picture, 2, 10, QLatin1Char('0'));
        // Pictures 1, 5, 9 and so on are portrait.
        p.image = drawPicture(picture, picture % 4 == 1);
        QBuffer buffer(&p.bytes);
        buffer.open(QIODevice::WriteOnly);
        p.image.save(&buffer, "PNG");
        store.insert(patientId, date, text(note), pictures.store(p));
    };
    int picture = 0;
    // Fourteen photos of one course of treatment: two pages in the viewer.
    const qint64 first = m_patients.first().id;
    // One picture every four days, from 56 to 4 days ago; the eight notes repeat in turn.
    for (int i = 0; i < 14; ++i)
        addPhoto(first, picture++, m_today.addDays(-56 + i * 4), notes[i % 8]);
    for (int k = 0; k < 5; ++k) {
        // Any patient but the first. The same patient may be drawn more than once.
        const qint64 patient = m_patients.at(1 + m_rng.below(int(m_patients.size()) - 1)).id;
        // One to three photos per patient, dated in the last 50 days and sorted before they are
        // stored.
        QList<QDate> dates(1 + m_rng.below(3));
        for (QDate& d : dates)
            d = m_today.addDays(-m_rng.between(0, 50));
        std::sort(dates.begin(), dates.end());
        for (const QDate& d : dates)
            addPhoto(patient, picture++, d, notes[m_rng.below(8)]);
    }
}

} // namespace

// Each call makes a new builder with the same seed, so the clinic repeats apart from dates, which
// move with today.
void DemoData::fill(QSqlDatabase db, const DataFolder& folder) { DemoBuilder(std::move(db), folder).run(); }

} // namespace halvern
