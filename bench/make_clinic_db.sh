#!/usr/bin/env bash
# Makes a clinic-like SQLite database of about 64 MB for the codec benchmark: patients,
# appointments, invoices, medical records and expenses with the repetitive text and numbers
# a real clinic file has. Deterministic (SQLite's random() is seeded per connection, so the
# values come from row numbers instead).
#   bench/make_clinic_db.sh OUT.db [SCALE]     SCALE 1 gives about 64 MB
set -euo pipefail
out="${1:?usage: make_clinic_db.sh OUT.db [SCALE]}"
scale="${2:-1}"
rm -f "$out"
patients=$((66000 * scale))
appointments=$((266000 * scale))
records=$((100000 * scale))
expenses=$((33000 * scale))

sqlite3 "$out" >/dev/null <<SQL
PRAGMA page_size = 4096;
PRAGMA journal_mode = OFF;
PRAGMA synchronous = OFF;
CREATE TABLE first_names(i INTEGER PRIMARY KEY, name TEXT);
INSERT INTO first_names(name) VALUES ('Mohammed'),('Fatima'),('Ahmed'),('Aisha'),('Omar'),('Mariam'),
  ('Khalid'),('Noura'),('Rashid'),('Layla'),('Saeed'),('Hessa'),('Yousef'),('Amna'),('Hamdan'),('Salama'),
  ('John'),('Maria'),('Rajesh'),('Priya'),('Joseph'),('Anna'),('Imran'),('Sara');
CREATE TABLE last_names(i INTEGER PRIMARY KEY, name TEXT);
INSERT INTO last_names(name) VALUES ('Al Mansoori'),('Al Nuaimi'),('Al Ketbi'),('Al Dhaheri'),('Al Shamsi'),
  ('Al Falasi'),('Al Mazrouei'),('Al Suwaidi'),('Khan'),('Nair'),('Fernandes'),('Thomas'),('Haddad'),('Saleh');
CREATE TABLE complaints(i INTEGER PRIMARY KEY, text TEXT);
INSERT INTO complaints(text) VALUES ('Fever and sore throat since two days'),('Lower back pain after lifting'),
  ('Follow-up visit, blood pressure check'),('Headache, mild nausea'),('Cough with phlegm, no fever'),
  ('Skin rash on both arms'),('Routine check-up, no complaints'),('Tooth ache, upper left molar'),
  ('Abdominal pain after meals'),('Knee pain when climbing stairs');
CREATE TABLE diagnoses(i INTEGER PRIMARY KEY, text TEXT);
INSERT INTO diagnoses(text) VALUES ('J02.9 Acute pharyngitis, unspecified'),('M54.5 Low back pain'),
  ('I10 Essential (primary) hypertension'),('R51 Headache'),('J20.9 Acute bronchitis, unspecified'),
  ('L30.9 Dermatitis, unspecified'),('Z00.0 General medical examination'),('K02.9 Dental caries, unspecified'),
  ('K29.7 Gastritis, unspecified'),('M17.9 Gonarthrosis, unspecified');

CREATE TABLE PATIENT_DETAILS (patient_id INTEGER PRIMARY KEY, patient_regno TEXT, patient_title INTEGER,
  patient_firstname TEXT, patient_lastname TEXT, patient_sex INTEGER, patient_dob TEXT,
  patient_nationality INTEGER, patient_address TEXT, patient_city TEXT, patient_phone TEXT,
  patient_mobile TEXT, patient_email TEXT, patient_insid INTEGER, patient_insno TEXT,
  patient_doctor INTEGER, patient_diseases TEXT, patient_photo TEXT, patient_created TEXT, patient_changed TEXT);
CREATE TABLE APPOINTMENTS (app_id INTEGER PRIMARY KEY, app_patient INTEGER, app_doctor INTEGER,
  app_date TEXT, app_from INTEGER, app_to INTEGER, app_status INTEGER, app_remarks TEXT,
  app_created TEXT, app_changed TEXT);
CREATE TABLE INVOICES (inv_id INTEGER PRIMARY KEY, inv_no TEXT, inv_date TEXT, inv_patient INTEGER,
  inv_doctor INTEGER, inv_app INTEGER, inv_fees INTEGER, inv_discount INTEGER, inv_net INTEGER,
  inv_paid INTEGER, inv_balance INTEGER, inv_paymode INTEGER, inv_status INTEGER, inv_created TEXT);
CREATE TABLE MEDICAL_RECORDS (rec_id INTEGER PRIMARY KEY, rec_patient INTEGER, rec_doctor INTEGER,
  rec_date TEXT, rec_complaints TEXT, rec_tests TEXT, rec_results TEXT, rec_treatment TEXT,
  rec_prescription TEXT, rec_diagnosis TEXT);
CREATE TABLE EXPENSES (exp_id INTEGER PRIMARY KEY, exp_category INTEGER, exp_date TEXT,
  exp_amount INTEGER, exp_description TEXT, exp_paidto TEXT);

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $patients)
INSERT INTO PATIENT_DETAILS SELECT i, printf('CL-%06d', i), 1 + i % 4,
  (SELECT name FROM first_names WHERE first_names.i = 1 + (i * 7) % 24),
  (SELECT name FROM last_names WHERE last_names.i = 1 + (i * 11) % 14), 1 + i % 2,
  date('1950-01-01', '+' || ((i * 7919) % 25000) || ' days'), 203 - (i % 9 = 0) * 100,
  printf('Villa %d, Street %d, Al Jimi', i % 400, i % 57), 'Al Ain', printf('03-76%05d', (i * 37) % 100000),
  printf('050-%07d', (i * 7727) % 10000000), printf('patient%d@example.ae', i), i % 12,
  printf('INS-%08d', (i * 104729) % 100000000), 1 + i % 15,
  CASE i % 5 WHEN 0 THEN 'Diabetes, Hypertension' WHEN 1 THEN 'None' WHEN 2 THEN 'Asthma' ELSE '' END,
  CASE WHEN i % 3 = 0 THEN printf('Images/P%06d.jpg', i) ELSE '' END,
  date('2015-01-01', '+' || (i % 3000) || ' days'), date('2015-01-01', '+' || (i % 3000 + 30) || ' days')
FROM n;

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $appointments)
INSERT INTO APPOINTMENTS SELECT i, 1 + (i * 31) % $patients, 1 + i % 15,
  date('2016-01-01', '+' || (i / 90) || ' days'), 1 + i % 40, 2 + i % 40, 1 + (i % 11) % 4,
  CASE i % 6 WHEN 0 THEN 'Follow-up' WHEN 1 THEN 'New patient, bring insurance card' ELSE '' END,
  date('2016-01-01', '+' || (i / 90) || ' days'), date('2016-01-01', '+' || (i / 90) || ' days')
FROM n;

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $appointments / 2)
INSERT INTO INVOICES SELECT i, printf('INV/%d/%06d', 2016 + i / 40000, i), date('2016-01-01', '+' || (i / 45) || ' days'),
  1 + (i * 31) % $patients, 1 + i % 15, i * 2, (150 + (i % 12) * 50) * 10000, (i % 4) * 50000,
  (150 + (i % 12) * 50) * 10000 - (i % 4) * 50000, CASE WHEN i % 5 = 0 THEN 0 ELSE (150 + (i % 12) * 50) * 10000 - (i % 4) * 50000 END,
  CASE WHEN i % 5 = 0 THEN (150 + (i % 12) * 50) * 10000 - (i % 4) * 50000 ELSE 0 END, 1 + i % 3,
  CASE WHEN i % 5 = 0 THEN 3 ELSE 1 END, date('2016-01-01', '+' || (i / 45) || ' days')
FROM n;

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $records)
INSERT INTO MEDICAL_RECORDS SELECT i, 1 + (i * 17) % $patients, 1 + i % 15, date('2016-01-01', '+' || (i / 35) || ' days'),
  (SELECT text FROM complaints WHERE complaints.i = 1 + i % 10),
  CASE i % 4 WHEN 0 THEN 'CBC, ESR, Blood sugar (fasting)' WHEN 1 THEN 'X-ray lumbar spine' WHEN 2 THEN 'Urine routine' ELSE '' END,
  printf('Hb %d.%d g/dL, WBC %d.%d, BP %d/%d mmHg', 11 + i % 5, i % 10, 4 + i % 7, i % 10, 110 + i % 40, 70 + i % 20),
  CASE i % 3 WHEN 0 THEN 'Rest, fluids, review after one week' WHEN 1 THEN 'Physiotherapy twice a week' ELSE 'Dressing and review' END,
  printf('Tab. Paracetamol 500 mg 1-1-1 x %d days; Syr. %s 5 ml 0-0-1', 3 + i % 5, CASE i % 2 WHEN 0 THEN 'Cetirizine' ELSE 'Ambroxol' END),
  (SELECT text FROM diagnoses WHERE diagnoses.i = 1 + (i * 3) % 10)
FROM n;

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $expenses)
INSERT INTO EXPENSES SELECT i, 1 + i % 20, date('2016-01-01', '+' || (i / 10) || ' days'), (i % 97) * 12500,
  CASE i % 5 WHEN 0 THEN 'Electricity and water (DEWA) monthly bill' WHEN 1 THEN 'Medical supplies - gloves, syringes'
    WHEN 2 THEN 'Staff transport' WHEN 3 THEN 'Cleaning services' ELSE 'Office stationery' END,
  CASE i % 4 WHEN 0 THEN 'Al Ain Distribution Company' WHEN 1 THEN 'Gulf Medical Supplies LLC' WHEN 2 THEN 'Petty cash' ELSE 'Emirates Cleaning' END
FROM n;

CREATE INDEX idx_app_date ON APPOINTMENTS(app_date, app_doctor);
CREATE INDEX idx_inv_patient ON INVOICES(inv_patient);
CREATE INDEX idx_patient_name ON PATIENT_DETAILS(patient_firstname, patient_lastname);
CREATE INDEX idx_rec_patient ON MEDICAL_RECORDS(rec_patient);
-- A deleted stretch leaves free pages, as in a clinic file that has been in use.
DELETE FROM APPOINTMENTS WHERE app_id % 10 = 3;
SQL
ls -l "$out" | awk '{printf "%s: %.1f MB\n", $9, $5 / 1048576}'
