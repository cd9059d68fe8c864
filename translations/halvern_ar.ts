<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>AppointmentImport</name>
    <message>
        <source>The file has no column for %1; name the columns in a mapping file (--map).</source>
        <translation>لا يحوي الملف عمودًا لـ %1؛ سمِّ الأعمدة في ملف ربط (--map).</translation>
    </message>
    <message>
        <source>There is no patient with File # %1.</source>
        <translation>لا يوجد مريض برقم الملف %1.</translation>
    </message>
    <message>
        <source>There is no patient named &quot;%1&quot;.</source>
        <translation>لا يوجد مريض باسم &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>%1 patients are named &quot;%2&quot;; give the File # or the mobile number.</source>
        <translation>%1 من المرضى باسم &quot;%2&quot;؛ أدخل رقم الملف أو رقم الجوال.</translation>
    </message>
    <message>
        <source>%1 is not a time slot of the clinic&apos;s day.</source>
        <translation>%1 ليس من فترات يوم العيادة.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a status of an appointment (Booked, Waiting, Cancelled); an invoiced appointment is entered as Booked and invoiced again.</source>
        <translation>&quot;%1&quot; ليست حالة موعد (محجوز، انتظار، ملغى)؛ يُدخل الموعد المفوتر كمحجوز ثم يُفوتر من جديد.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a date.</source>
        <translation>&quot;%1&quot; ليس تاريخًا.</translation>
    </message>
    <message>
        <source>The doctor is missing.</source>
        <translation>الطبيب غير مذكور.</translation>
    </message>
    <message>
        <source>There is no active employee named &quot;%1&quot;.</source>
        <translation>لا يوجد موظف فعّال باسم &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>AppointmentMover</name>
    <message>
        <source>The doctor already have an appointment at this time!!!
In the way: %1, %2 to %3.</source>
        <translation>لدى الطبيب موعد في هذا الوقت!!!
الموعد المعترض: %1، من %2 إلى %3.</translation>
    </message>
    <message>
        <source>An invoiced appointment cannot be moved.</source>
        <translation>لا يمكن نقل موعد مفوتر.</translation>
    </message>
    <message>
        <source>Another workstation changed this appointment since it was shown; nothing was changed here. The planner now shows it as it is.</source>
        <translation>عدّلت محطة عمل أخرى هذا الموعد بعد عرضه؛ لم يُغيَّر شيء هنا. يعرضه جدول المواعيد الآن كما هو.</translation>
    </message>
    <message>
        <source>The appointment no longer exists; another workstation may have removed it.</source>
        <translation>لم يعد الموعد موجودًا؛ ربما أزالته محطة عمل أخرى.</translation>
    </message>
    <message>
        <source>The appointment does not fit in the day there.</source>
        <translation>لا يتسع اليوم هناك لهذا الموعد.</translation>
    </message>
</context>
<context>
    <name>AppointmentStore</name>
    <message>
        <source>The database did not answer.</source>
        <translation>لم تستجب قاعدة البيانات.</translation>
    </message>
    <message>
        <source>The appointment no longer exists; another workstation may have removed it.</source>
        <translation>لم يعد الموعد موجودًا؛ ربما أزالته محطة عمل أخرى.</translation>
    </message>
</context>
<context>
    <name>AuditTrail</name>
    <message>
        <source>SHA-256 is not available.</source>
        <translation>خوارزمية SHA-256 غير متاحة.</translation>
    </message>
    <message>
        <source>The audit trail needs a SQLite connection of its own driver.</source>
        <translation>يحتاج سجل التدقيق إلى اتصال SQLite بمشغّله الخاص.</translation>
    </message>
    <message>
        <source>The audit trail&apos;s functions could not be registered.</source>
        <translation>تعذّر تسجيل دوال سجل التدقيق.</translation>
    </message>
    <message>
        <source>The audit trail&apos;s triggers could not be made: %1</source>
        <translation>تعذّر إنشاء مشغّلات سجل التدقيق: %1</translation>
    </message>
    <message>
        <source>Event 1 does not start the chain.</source>
        <translation>الحدث 1 لا يبدأ السلسلة.</translation>
    </message>
    <message>
        <source>Event %1 is out of order.</source>
        <translation>الحدث %1 خارج الترتيب.</translation>
    </message>
    <message>
        <source>Event %1 was changed, or event %2 no longer names it.</source>
        <translation>تم تغيير الحدث %1، أو أن الحدث %2 لم يعد يشير إليه.</translation>
    </message>
    <message>
        <source>Event %1 was added outside the chain.</source>
        <translation>أُضيف الحدث %1 خارج السلسلة.</translation>
    </message>
    <message>
        <source>Event %1 was changed.</source>
        <translation>تم تغيير الحدث %1.</translation>
    </message>
    <message>
        <source>Events %1 to %2 are missing.</source>
        <translation>الأحداث من %1 إلى %2 مفقودة.</translation>
    </message>
    <message>
        <source>The audit trail needs a PostgreSQL connection of its own driver.</source>
        <translation>يحتاج سجل التدقيق إلى اتصال PostgreSQL بمشغّله الخاص.</translation>
    </message>
    <message>
        <source>The server sent the trail&apos;s events garbled.</source>
        <translation>أرسل الخادم أحداث السجل مشوّهة.</translation>
    </message>
    <message>
        <source>The trail&apos;s head row is missing.</source>
        <translation>صف رأس السجل مفقود.</translation>
    </message>
</context>
<context>
    <name>BackupDigest</name>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>تعذر فتح %1: %2</translation>
    </message>
    <message>
        <source>The backup carries no digest of its content, so it cannot be checked.</source>
        <translation>لا تحمل النسخة الاحتياطية بصمة لمحتواها، فلا يمكن فحصها.</translation>
    </message>
    <message>
        <source>The backup is damaged: its content does not match its digest.</source>
        <translation>النسخة الاحتياطية تالفة: محتواها لا يطابق بصمتها.</translation>
    </message>
</context>
<context>
    <name>BookingRules</name>
    <message>
        <source>Booked</source>
        <translation>محجوز</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>انتظار</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>ملغى</translation>
    </message>
    <message>
        <source>Invoiced</source>
        <translation>مفوتر</translation>
    </message>
    <message>
        <source>No-show</source>
        <translation>لم يحضر</translation>
    </message>
    <message>
        <source>Select the patient!!!</source>
        <translation>اختر المريض!!!</translation>
    </message>
    <message>
        <source>Select the from time!!!</source>
        <translation>اختر وقت البداية!!!</translation>
    </message>
    <message>
        <source>Select the to time!!!</source>
        <translation>اختر وقت النهاية!!!</translation>
    </message>
    <message>
        <source>Time From should be lower than the Time To!!!</source>
        <translation>يجب أن يكون وقت البداية قبل وقت النهاية!!!</translation>
    </message>
    <message>
        <source>Select the Appointment Status</source>
        <translation>اختر حالة الموعد</translation>
    </message>
    <message>
        <source>The doctor already have an appointment at this time!!!</source>
        <translation>لدى الطبيب موعد في هذا الوقت!!!</translation>
    </message>
    <message>
        <source>The Time From should be earlier than Time To!!!</source>
        <translation>يجب أن يكون وقت البداية أبكر من وقت النهاية!!!</translation>
    </message>
    <message>
        <source>The Time To should be later than Time From!!!</source>
        <translation>يجب أن يكون وقت النهاية بعد وقت البداية!!!</translation>
    </message>
</context>
<context>
    <name>ChangedElsewhere</name>
    <message>
        <source>This patient was changed at another workstation since you opened it. Show the new details?</source>
        <translation>تغيّرت بيانات هذا المريض في محطة عمل أخرى منذ أن فتحته. هل تريد عرض البيانات الجديدة؟</translation>
    </message>
    <message>
        <source>This appointment was changed at another workstation since you opened it. Show the new details?</source>
        <translation>عُدّل هذا الموعد في محطة عمل أخرى منذ فتحته. هل تعرض البيانات الجديدة؟</translation>
    </message>
    <message>
        <source>This invoice was changed at another workstation since you opened it. Show the new details?</source>
        <translation>عُدّلت هذه الفاتورة في محطة عمل أخرى منذ فتحتها. هل تعرض البيانات الجديدة؟</translation>
    </message>
    <message>
        <source>This expense was changed at another workstation since you opened it. Show the new details?</source>
        <translation>عُدّل هذا المصروف في محطة عمل أخرى منذ فتحته. هل تعرض البيانات الجديدة؟</translation>
    </message>
    <message>
        <source>This medical record was changed at another workstation since you opened it. Show the new details?</source>
        <translation>عُدّل هذا السجل الطبي في محطة عمل أخرى منذ فتحته. هل تعرض البيانات الجديدة؟</translation>
    </message>
    <message>
        <source>This photo record was changed at another workstation since you opened it. Show the new details?</source>
        <translation>عُدّل سجل الصورة هذا في محطة عمل أخرى منذ فتحته. هل تعرض البيانات الجديدة؟</translation>
    </message>
    <message>
        <source>This employee was changed at another workstation since you opened it. Show the new details?</source>
        <translation>عُدّلت بيانات هذا الموظف في محطة عمل أخرى منذ فتحتها. هل تعرض البيانات الجديدة؟</translation>
    </message>
    <message>
        <source>This designation was changed at another workstation since you opened it. Show the new details?</source>
        <translation>عُدّلت هذه الوظيفة في محطة عمل أخرى منذ فتحتها. هل تعرض البيانات الجديدة؟</translation>
    </message>
    <message>
        <source>This disease was changed at another workstation since you opened it. Show the new details?</source>
        <translation>عُدّل هذا المرض في محطة عمل أخرى منذ فتحته. هل تعرض البيانات الجديدة؟</translation>
    </message>
    <message>
        <source>This treatment was changed at another workstation since you opened it. Show the new details?</source>
        <translation>عُدّل هذا العلاج في محطة عمل أخرى منذ فتحته. هل تعرض البيانات الجديدة؟</translation>
    </message>
    <message>
        <source>This insurance company was changed at another workstation since you opened it. Show the new details?</source>
        <translation>عُدّلت شركة التأمين هذه في محطة عمل أخرى منذ فتحتها. هل تعرض البيانات الجديدة؟</translation>
    </message>
    <message>
        <source>This price was changed at another workstation since you opened it. Show the new details?</source>
        <translation>عُدّل هذا السعر في محطة عمل أخرى منذ فتحته. هل تعرض البيانات الجديدة؟</translation>
    </message>
    <message>
        <source>This expense category was changed at another workstation since you opened it. Show the new details?</source>
        <translation>عُدّلت فئة المصروفات هذه في محطة عمل أخرى منذ فتحتها. هل تعرض البيانات الجديدة؟</translation>
    </message>
    <message>
        <source>The clinic data was changed at another workstation since you opened it. Show the new details?</source>
        <translation>عُدّلت بيانات العيادة في محطة عمل أخرى منذ فتحتها. هل تعرض البيانات الجديدة؟</translation>
    </message>
    <message>
        <source>This user&apos;s access rights were changed at another workstation since you opened them. Show the new details?</source>
        <translation>عُدّلت صلاحيات هذا المستخدم في محطة عمل أخرى منذ فتحتها. هل تعرض البيانات الجديدة؟</translation>
    </message>
    <message>
        <source>This patient no longer exists; another workstation may have deleted it.</source>
        <translation>لم يعد هذا المريض موجودًا؛ ربما حذفته محطة عمل أخرى.</translation>
    </message>
    <message>
        <source>This appointment no longer exists; another workstation may have deleted it.</source>
        <translation>لم يعد هذا الموعد موجودًا؛ ربما حذفته محطة عمل أخرى.</translation>
    </message>
    <message>
        <source>This invoice no longer exists; another workstation may have deleted it.</source>
        <translation>لم تعد هذه الفاتورة موجودة؛ ربما حذفتها محطة عمل أخرى.</translation>
    </message>
    <message>
        <source>This expense no longer exists; another workstation may have deleted it.</source>
        <translation>لم يعد هذا المصروف موجودًا؛ ربما حذفته محطة عمل أخرى.</translation>
    </message>
    <message>
        <source>This medical record no longer exists; another workstation may have deleted it.</source>
        <translation>لم يعد هذا السجل الطبي موجودًا؛ ربما حذفته محطة عمل أخرى.</translation>
    </message>
    <message>
        <source>This photo record no longer exists; another workstation may have deleted it.</source>
        <translation>لم يعد سجل الصورة هذا موجودًا؛ ربما حذفته محطة عمل أخرى.</translation>
    </message>
    <message>
        <source>This employee no longer exists; another workstation may have deleted it.</source>
        <translation>لم يعد هذا الموظف موجودًا؛ ربما حذفته محطة عمل أخرى.</translation>
    </message>
    <message>
        <source>This designation no longer exists; another workstation may have deleted it.</source>
        <translation>لم تعد هذه الوظيفة موجودة؛ ربما حذفتها محطة عمل أخرى.</translation>
    </message>
    <message>
        <source>This disease no longer exists; another workstation may have deleted it.</source>
        <translation>لم يعد هذا المرض موجودًا؛ ربما حذفته محطة عمل أخرى.</translation>
    </message>
    <message>
        <source>This treatment no longer exists; another workstation may have deleted it.</source>
        <translation>لم يعد هذا العلاج موجودًا؛ ربما حذفته محطة عمل أخرى.</translation>
    </message>
    <message>
        <source>This insurance company no longer exists; another workstation may have deleted it.</source>
        <translation>لم تعد شركة التأمين هذه موجودة؛ ربما حذفتها محطة عمل أخرى.</translation>
    </message>
    <message>
        <source>This price no longer exists; another workstation may have deleted it.</source>
        <translation>لم يعد هذا السعر موجودًا؛ ربما حذفته محطة عمل أخرى.</translation>
    </message>
    <message>
        <source>This expense category no longer exists; another workstation may have deleted it.</source>
        <translation>لم تعد فئة المصروفات هذه موجودة؛ ربما حذفتها محطة عمل أخرى.</translation>
    </message>
    <message>
        <source>The clinic data no longer exists; another workstation may have deleted it.</source>
        <translation>لم تعد بيانات العيادة موجودة؛ ربما حذفتها محطة عمل أخرى.</translation>
    </message>
    <message>
        <source>This user&apos;s access rights no longer exist; another workstation may have deleted them.</source>
        <translation>لم تعد صلاحيات هذا المستخدم موجودة؛ ربما حذفتها محطة عمل أخرى.</translation>
    </message>
</context>
<context>
    <name>ClinicDatabase</name>
    <message>
        <source>The clinic database %1 cannot be found.</source>
        <translation>تعذر العثور على قاعدة بيانات العيادة %1.</translation>
    </message>
    <message>
        <source>The clinic database %1 cannot be read.</source>
        <translation>تعذرت قراءة قاعدة بيانات العيادة %1.</translation>
    </message>
    <message>
        <source>%1 holds no clinic database.</source>
        <translation>لا يحوي %1 قاعدة بيانات عيادة.</translation>
    </message>
    <message>
        <source>The clinic database %1 cannot be opened: %2</source>
        <translation>تعذر فتح قاعدة بيانات العيادة %1: %2</translation>
    </message>
</context>
<context>
    <name>ColumnCatalogue</name>
    <message>
        <source>%1 is not a table of the clinic&apos;s database.</source>
        <translation>%1 ليس جدولًا في قاعدة بيانات العيادة.</translation>
    </message>
    <message>
        <source>The table %1 is missing from the database.</source>
        <translation>الجدول %1 غير موجود في قاعدة البيانات.</translation>
    </message>
</context>
<context>
    <name>DataFolder</name>
    <message>
        <source>Cannot create the folder %1</source>
        <translation>تعذر إنشاء المجلد %1</translation>
    </message>
    <message>
        <source>Cannot copy %1</source>
        <translation>تعذر نسخ %1</translation>
    </message>
</context>
<context>
    <name>Database</name>
    <message>
        <source>The connection to the database server was lost, so nothing was saved. The program connects again by itself: try once more in a moment.</source>
        <translation>انقطع الاتصال بخادم قاعدة البيانات فلم يُحفظ شيء. يعيد البرنامج الاتصال تلقائيًا: حاول مرة أخرى بعد قليل.</translation>
    </message>
    <message>
        <source>Cannot open the database %1: %2</source>
        <translation>تعذّر فتح قاعدة البيانات %1: %2</translation>
    </message>
</context>
<context>
    <name>DayCloseStore</name>
    <message>
        <source>(moved to another day)</source>
        <translation>(نُقل إلى يوم آخر)</translation>
    </message>
    <message>
        <source>(removed)</source>
        <translation>(أُزيل)</translation>
    </message>
</context>
<context>
    <name>DesignationStore</name>
    <message>
        <source>The designation no longer exists; another workstation may have deleted it.</source>
        <translation>لم تعد الوظيفة موجودة؛ ربما حذفتها محطة عمل أخرى.</translation>
    </message>
</context>
<context>
    <name>DiseaseStore</name>
    <message>
        <source>The disease no longer exists; another workstation may have deleted it.</source>
        <translation>لم يعد المرض موجودًا؛ ربما حذفته محطة عمل أخرى.</translation>
    </message>
    <message>
        <source>The disease code &quot;%1&quot; is not a number.</source>
        <translation>رمز المرض &quot;%1&quot; ليس رقمًا.</translation>
    </message>
</context>
<context>
    <name>EmployeeStore</name>
    <message>
        <source>The employee no longer exists; another workstation may have removed it.</source>
        <translation>لم يعد الموظف موجودًا؛ ربما أزالته محطة عمل أخرى.</translation>
    </message>
</context>
<context>
    <name>ExpenseCategoryStore</name>
    <message>
        <source>A category cannot be placed under itself or under one of its own sub-categories.</source>
        <translation>لا يمكن وضع فئة تحت نفسها أو تحت إحدى فئاتها الفرعية.</translation>
    </message>
    <message>
        <source>The category no longer exists; another workstation may have changed it.</source>
        <translation>لم تعد الفئة موجودة؛ ربما عدّلتها محطة عمل أخرى.</translation>
    </message>
</context>
<context>
    <name>ExpenseRules</name>
    <message>
        <source>Please select Expense Category!!</source>
        <translation>الرجاء اختيار فئة المصروف!!</translation>
    </message>
    <message>
        <source>Please enter units!!!</source>
        <translation>الرجاء إدخال الوحدات!!!</translation>
    </message>
    <message>
        <source>Units must be a number, for example 2 or 0.5!!!</source>
        <translation>يجب أن تكون الوحدات رقمًا، مثل 2 أو 0.5!!!</translation>
    </message>
    <message>
        <source>Units should be 1 and above!!!</source>
        <translation>يجب أن تكون الوحدات 1 فأكثر!!!</translation>
    </message>
    <message>
        <source>Please enter Unit Price!!!</source>
        <translation>الرجاء إدخال سعر الوحدة!!!</translation>
    </message>
    <message>
        <source>Unit price must be a number, for example 12.50!!!</source>
        <translation>يجب أن يكون سعر الوحدة رقمًا، مثل 12.50!!!</translation>
    </message>
    <message>
        <source>Unit price value should be more than 0 !!!</source>
        <translation>يجب أن يكون سعر الوحدة أكبر من 0 !!!</translation>
    </message>
    <message>
        <source>Units x Unit Price is too large for one expense!!!</source>
        <translation>الوحدات × سعر الوحدة أكبر مما يسعه مصروف واحد!!!</translation>
    </message>
    <message>
        <source>Please enter expense details!!!</source>
        <translation>الرجاء إدخال تفاصيل المصروف!!!</translation>
    </message>
    <message>
        <source>Please select payment mode !!!</source>
        <translation>الرجاء اختيار طريقة الدفع !!!</translation>
    </message>
    <message>
        <source>Please select expense made by !!!</source>
        <translation>الرجاء اختيار منفذ المصروف !!!</translation>
    </message>
    <message>
        <source>To Year should be greater than or equal to From year</source>
        <translation>يجب أن تكون سنة النهاية مساوية لسنة البداية أو بعدها</translation>
    </message>
    <message>
        <source>To Month should be greater than or equal to From month</source>
        <translation>يجب أن يكون شهر النهاية مساويًا لشهر البداية أو بعده</translation>
    </message>
    <message>
        <source>To day should be greater than or equal to From day</source>
        <translation>يجب أن يكون يوم النهاية مساويًا ليوم البداية أو بعده</translation>
    </message>
</context>
<context>
    <name>ExpenseStore</name>
    <message>
        <source>Units x Unit Price is too large for one expense.</source>
        <translation>الوحدات × سعر الوحدة أكبر مما يسعه مصروف واحد.</translation>
    </message>
    <message>
        <source>The expense no longer exists; another workstation may have deleted it.</source>
        <translation>لم يعد المصروف موجودًا؛ ربما حذفته محطة عمل أخرى.</translation>
    </message>
</context>
<context>
    <name>FormulaLexer</name>
    <message>
        <source>a date is written as %1</source>
        <translation>يُكتب التاريخ بالشكل %1</translation>
    </message>
    <message>
        <source>the month of %1 is not 1 to 12 or a month&apos;s name</source>
        <translation>شهر %1 ليس من 1 إلى 12 ولا اسم شهر</translation>
    </message>
    <message>
        <source>the day and year of %1 must be numbers</source>
        <translation>يجب أن يكون اليوم والسنة في %1 أرقامًا</translation>
    </message>
    <message>
        <source>the year of %1 is not 1 to 9999</source>
        <translation>سنة %1 ليست من 1 إلى 9999</translation>
    </message>
    <message>
        <source>%1 is not a day of the calendar</source>
        <translation>%1 ليس يومًا في التقويم</translation>
    </message>
    <message>
        <source>The %1 cannot be used: %2 at position %3</source>
        <translation>لا يمكن استعمال %1: %2 عند الموضع %3</translation>
    </message>
    <message>
        <source> (near &quot;%1%2&quot;)</source>
        <translation> (قرب &quot;%1%2&quot;)</translation>
    </message>
    <message>
        <source>the field has no closing %1</source>
        <translation>لا يوجد %1 يغلق الحقل</translation>
    </message>
    <message>
        <source>%1 is not a field; fields are written %2</source>
        <translation>%1 ليس حقلًا؛ تُكتب الحقول بالشكل %2</translation>
    </message>
    <message>
        <source>a number runs into the letter &apos;%1&apos;</source>
        <translation>رقم ملتصق بالحرف &apos;%1&apos;</translation>
    </message>
    <message>
        <source>the text has no closing %1</source>
        <translation>لا يوجد %1 يغلق النص</translation>
    </message>
    <message>
        <source>the date has no closing %1</source>
        <translation>لا يوجد %1 يغلق التاريخ</translation>
    </message>
    <message>
        <source>the character &apos;%1&apos; has no meaning here</source>
        <translation>الحرف &apos;%1&apos; لا معنى له هنا</translation>
    </message>
</context>
<context>
    <name>FormulaValues</name>
    <message>
        <source>The formula &quot;%1&quot; is not written as %2.</source>
        <translation>المعادلة &quot;%1&quot; غير مكتوبة بالشكل %2.</translation>
    </message>
</context>
<context>
    <name>InsurancePriceStore</name>
    <message>
        <source>Treatments without insurance are priced by the clinic&apos;s own price list.</source>
        <translation>تُسعَّر العلاجات دون تأمين بقائمة أسعار العيادة.</translation>
    </message>
    <message>
        <source>The insurance price no longer exists; another workstation may have deleted it.</source>
        <translation>لم يعد سعر التأمين موجودًا؛ ربما حذفته محطة عمل أخرى.</translation>
    </message>
</context>
<context>
    <name>InsuranceStore</name>
    <message>
        <source>You cannot Update &apos;None&apos; Insurance Company which is required for Non-Insuranced patients!!!</source>
        <translation>لا يمكنك تعديل شركة التأمين &apos;لا شيء&apos; فهي لازمة للمرضى غير المؤمَّنين!!!</translation>
    </message>
    <message>
        <source>The insurance company no longer exists; another workstation may have removed it.</source>
        <translation>لم تعد شركة التأمين موجودة؛ ربما أزالتها محطة عمل أخرى.</translation>
    </message>
</context>
<context>
    <name>InvoiceFees</name>
    <message>
        <source>Paid</source>
        <translation>المدفوع</translation>
    </message>
    <message>
        <source>Partially Paid</source>
        <translation>مدفوع جزئيًا</translation>
    </message>
    <message>
        <source>Unpaid</source>
        <translation>غير مدفوع</translation>
    </message>
    <message>
        <source>Advance Payment</source>
        <translation>دفعة مقدمة</translation>
    </message>
    <message>
        <source>You are not authorised to enter the discount</source>
        <translation>لا تملك صلاحية إدخال الخصم</translation>
    </message>
    <message>
        <source>Your discount limit is %1 %</source>
        <translation>حد الخصم المسموح لك %1 %</translation>
    </message>
</context>
<context>
    <name>InvoiceSearchDates</name>
    <message>
        <source>From</source>
        <translation>من</translation>
    </message>
    <message>
        <source>To</source>
        <translation>إلى</translation>
    </message>
    <message>
        <source>Please select %1 Day</source>
        <translation>الرجاء اختيار يوم %1</translation>
    </message>
    <message>
        <source>Please select %1 Month</source>
        <translation>الرجاء اختيار شهر %1</translation>
    </message>
    <message>
        <source>%1 Month Days are exceeded the limit</source>
        <translation>تجاوز اليوم عدد أيام شهر %1</translation>
    </message>
    <message>
        <source>Please select %1 Year</source>
        <translation>الرجاء اختيار سنة %1</translation>
    </message>
    <message>
        <source>To day should be greater than or equal to From day</source>
        <translation>يجب أن يكون يوم النهاية مساويًا ليوم البداية أو بعده</translation>
    </message>
    <message>
        <source>To Month should be greater than or equal to From month</source>
        <translation>يجب أن يكون شهر النهاية مساويًا لشهر البداية أو بعده</translation>
    </message>
    <message>
        <source>To Year should be greater than or equal to From year</source>
        <translation>يجب أن تكون سنة النهاية مساوية لسنة البداية أو بعدها</translation>
    </message>
</context>
<context>
    <name>InvoiceStore</name>
    <message>
        <source>An invoice holds at most nine treatments.</source>
        <translation>تتسع الفاتورة لتسعة علاجات على الأكثر.</translation>
    </message>
    <message>
        <source>This appointment has already been invoiced; its invoice can be found in the list and changed with Edit.</source>
        <translation>فُوتر هذا الموعد من قبل؛ تجد فاتورته في القائمة ويمكن تغييرها بزر تعديل.</translation>
    </message>
    <message>
        <source>The invoice no longer exists.</source>
        <translation>لم تعد الفاتورة موجودة.</translation>
    </message>
</context>
<context>
    <name>MedicalRecordStore</name>
    <message>
        <source>The %1 text holds %2 characters; at most %3 can be stored.</source>
        <translation>يحوي نص %1 عدد %2 من الأحرف؛ ولا يُحفظ منها أكثر من %3.</translation>
    </message>
    <message>
        <source>The medical record no longer exists; another workstation may have deleted it.</source>
        <translation>لم يعد السجل الطبي موجودًا؛ ربما حذفته محطة عمل أخرى.</translation>
    </message>
</context>
<context>
    <name>MenuTable</name>
    <message>
        <source>Disease Classification</source>
        <translation>تصنيف الأمراض</translation>
    </message>
    <message>
        <source>{IMG:3}Security Policy</source>
        <translation>{IMG:3}سياسة الأمان</translation>
    </message>
    <message>
        <source>{IMG:31}Reminder Of the Day</source>
        <translation>{IMG:31}تذكير اليوم</translation>
    </message>
    <message>
        <source>System Information</source>
        <translation>معلومات النظام</translation>
    </message>
    <message>
        <source>{IMG:6}Windows Explorer</source>
        <translation>{IMG:6}مستكشف الملفات</translation>
    </message>
    <message>
        <source>{IMG:24}On-Screen Keyboard</source>
        <translation>{IMG:24}لوحة المفاتيح على الشاشة</translation>
    </message>
    <message>
        <source>{IMG:25}Solitaire</source>
        <translation>{IMG:25}سوليتير</translation>
    </message>
    <message>
        <source>{IMG:26}Minesweeper</source>
        <translation>{IMG:26}كاسحة الألغام</translation>
    </message>
    <message>
        <source>{IMG:30}Send Message to Network Computer</source>
        <translation>{IMG:30}إرسال رسالة إلى حاسوب في الشبكة</translation>
    </message>
    <message>
        <source>Cascade</source>
        <translation>تتالٍ</translation>
    </message>
    <message>
        <source>Tile Horizontal</source>
        <translation>تجانب أفقي</translation>
    </message>
    <message>
        <source>Tile Vertical</source>
        <translation>تجانب عمودي</translation>
    </message>
    <message>
        <source>Arrange Icon</source>
        <translation>ترتيب الأيقونات</translation>
    </message>
    <message>
        <source>{IMG:18}Keyboard Help</source>
        <translation>{IMG:18}مساعدة لوحة المفاتيح</translation>
    </message>
    <message>
        <source>{IMG:32}Show Start up Tips</source>
        <translation>{IMG:32}عرض تلميحات البدء</translation>
    </message>
    <message>
        <source>&amp;System Task</source>
        <translation>&amp;مهام النظام</translation>
    </message>
    <message>
        <source>&amp;Log Out ...</source>
        <translation>&amp;تسجيل الخروج ...</translation>
    </message>
    <message>
        <source>&amp;Close Screen</source>
        <translation>&amp;إغلاق الشاشة</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;خروج</translation>
    </message>
    <message>
        <source>&amp;Masters</source>
        <translation>&amp;البيانات الأساسية</translation>
    </message>
    <message>
        <source>&amp;Clinic Data</source>
        <translation>&amp;بيانات العيادة</translation>
    </message>
    <message>
        <source>&amp;Treatments</source>
        <translation>&amp;العلاجات</translation>
    </message>
    <message>
        <source>&amp;Doctors &amp;&amp; Staff</source>
        <translation>&amp;الأطباء &amp;&amp; الموظفون</translation>
    </message>
    <message>
        <source>Desi&amp;gnations</source>
        <translation>&amp;الوظائف</translation>
    </message>
    <message>
        <source>&amp;Insurances</source>
        <translation>&amp;شركات التأمين</translation>
    </message>
    <message>
        <source>Insurance &amp;Prices</source>
        <translation>&amp;أسعار التأمين</translation>
    </message>
    <message>
        <source>&amp;Expense Category</source>
        <translation>&amp;فئات المصروفات</translation>
    </message>
    <message>
        <source>Di&amp;seases</source>
        <translation>&amp;الأمراض</translation>
    </message>
    <message>
        <source>&amp;Access Rights</source>
        <translation>&amp;صلاحيات الدخول</translation>
    </message>
    <message>
        <source>&amp;Patients</source>
        <translation>&amp;المرضى</translation>
    </message>
    <message>
        <source>Patient &amp;File</source>
        <translation>&amp;ملف المريض</translation>
    </message>
    <message>
        <source>Patient &amp;Medical Records</source>
        <translation>&amp;السجلات الطبية للمرضى</translation>
    </message>
    <message>
        <source>Patient P&amp;hoto Records</source>
        <translation>&amp;سجلات صور المرضى</translation>
    </message>
    <message>
        <source>&amp;Appointments</source>
        <translation>&amp;المواعيد</translation>
    </message>
    <message>
        <source>&amp;Daily Appointments</source>
        <translation>&amp;المواعيد اليومية</translation>
    </message>
    <message>
        <source>&amp;Invoices</source>
        <translation>&amp;الفواتير</translation>
    </message>
    <message>
        <source>&amp;invoices</source>
        <translation>&amp;الفواتير</translation>
    </message>
    <message>
        <source>&amp;Expenses</source>
        <translation>&amp;المصروفات</translation>
    </message>
    <message>
        <source>&amp;Reports</source>
        <translation>&amp;التقارير</translation>
    </message>
    <message>
        <source>Yearly &amp;Sales</source>
        <translation>&amp;المبيعات السنوية</translation>
    </message>
    <message>
        <source>Yearly &amp;Expenses</source>
        <translation>&amp;المصروفات السنوية</translation>
    </message>
    <message>
        <source>&amp;Profit &amp;&amp; Loss</source>
        <translation>&amp;الأرباح &amp;&amp; الخسائر</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;أدوات</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;تحديث</translation>
    </message>
    <message>
        <source>{IMG:9}&amp;Backup Database</source>
        <translation>{IMG:9}&amp;نسخ احتياطي لقاعدة البيانات</translation>
    </message>
    <message>
        <source>{IMG:13}R&amp;estore Database</source>
        <translation>{IMG:13}&amp;استعادة قاعدة البيانات</translation>
    </message>
    <message>
        <source>{IMG:10}&amp;Calculator</source>
        <translation>{IMG:10}&amp;الآلة الحاسبة</translation>
    </message>
    <message>
        <source>{IMG:8}&amp;Notepad</source>
        <translation>{IMG:8}&amp;المفكرة</translation>
    </message>
    <message>
        <source>&amp;Windows</source>
        <translation>&amp;النوافذ</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;مساعدة</translation>
    </message>
    <message>
        <source>{IMG:19}&amp;About</source>
        <translation>{IMG:19}&amp;حول البرنامج</translation>
    </message>
    <message>
        <source>Patients</source>
        <translation>المرضى</translation>
    </message>
    <message>
        <source>Appointments</source>
        <translation>المواعيد</translation>
    </message>
    <message>
        <source>Invoices</source>
        <translation>الفواتير</translation>
    </message>
    <message>
        <source>Expenses</source>
        <translation>المصروفات</translation>
    </message>
    <message>
        <source>&amp;Tomorrow</source>
        <translation>&amp;مواعيد الغد</translation>
    </message>
    <message>
        <source>&amp;Recalls</source>
        <translation>&amp;الاستدعاءات</translation>
    </message>
    <message>
        <source>&amp;Day Close</source>
        <translation>&amp;إقفال اليوم</translation>
    </message>
    <message>
        <source>&amp;Audit Trail</source>
        <translation>&amp;سجل التدقيق</translation>
    </message>
</context>
<context>
    <name>PasswordHash</name>
    <message>
        <source>The password library could not be started.</source>
        <translation>تعذر تشغيل مكتبة كلمات المرور.</translation>
    </message>
    <message>
        <source>The password work factor in the settings is out of range.</source>
        <translation>معامل عمل كلمة المرور في الإعدادات خارج النطاق المسموح.</translation>
    </message>
    <message>
        <source>The password could not be protected: not enough memory.</source>
        <translation>تعذرت حماية كلمة المرور: الذاكرة غير كافية.</translation>
    </message>
</context>
<context>
    <name>PatientImport</name>
    <message>
        <source>The file has no column for %1; name the columns in a mapping file (--map).</source>
        <translation>لا يحوي الملف عمودًا لـ %1؛ سمِّ الأعمدة في ملف ربط (--map).</translation>
    </message>
    <message>
        <source>Please enter Patient First Name</source>
        <translation>الرجاء إدخال الاسم الأول للمريض</translation>
    </message>
    <message>
        <source>Please enter Patient Last Name</source>
        <translation>الرجاء إدخال اسم عائلة المريض</translation>
    </message>
    <message>
        <source>File Number Cannot be blank</source>
        <translation>لا يمكن أن يكون رقم الملف فارغًا</translation>
    </message>
    <message>
        <source>Please Select Sex</source>
        <translation>الرجاء اختيار الجنس</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a sex the patient file offers (Male, Female).</source>
        <translation>&quot;%1&quot; ليس جنسًا يعرضه ملف المريض (ذكر، أنثى).</translation>
    </message>
    <message>
        <source>Please Select Title</source>
        <translation>الرجاء اختيار اللقب</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a title the patient file offers (%2).</source>
        <translation>&quot;%1&quot; ليس لقبًا يعرضه ملف المريض (%2).</translation>
    </message>
    <message>
        <source>Please select the Doctor!!!</source>
        <translation>الرجاء اختيار الطبيب!!!</translation>
    </message>
    <message>
        <source>There is no doctor named &quot;%1&quot;.</source>
        <translation>لا يوجد طبيب باسم &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Please enter Patient Mobile No.</source>
        <translation>الرجاء إدخال رقم جوال المريض.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a date of birth.</source>
        <translation>&quot;%1&quot; ليس تاريخ ميلاد.</translation>
    </message>
    <message>
        <source>Date of Birth cannot be in the future</source>
        <translation>لا يمكن أن يكون تاريخ الميلاد في المستقبل</translation>
    </message>
    <message>
        <source>There is no insurance company named &quot;%1&quot;.</source>
        <translation>لا توجد شركة تأمين باسم &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>There is no country named &quot;%1&quot;.</source>
        <translation>لا توجد دولة باسم &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a date of registration.</source>
        <translation>&quot;%1&quot; ليس تاريخ تسجيل.</translation>
    </message>
    <message>
        <source>This File No Already Exists Please Enter Different File No</source>
        <translation>رقم الملف هذا موجود مسبقًا، الرجاء إدخال رقم ملف آخر</translation>
    </message>
    <message>
        <source>File # %1 is not a number of the clinic&apos;s scheme (such as %2); leave it empty to give the patient a new number.</source>
        <translation>رقم الملف %1 لا يتبع ترقيم العيادة (مثل %2)؛ اتركه فارغًا ليُعطى المريض رقمًا جديدًا.</translation>
    </message>
    <message>
        <source>The clinic has no more patient ids.</source>
        <translation>نفدت أرقام المرضى في العيادة.</translation>
    </message>
    <message>
        <source>Duplication In Insurance Number</source>
        <translation>رقم التأمين مكرر</translation>
    </message>
    <message>
        <source>A patient with these details already exists (File # %1).</source>
        <translation>يوجد مريض بهذه البيانات مسبقًا (رقم الملف %1).</translation>
    </message>
</context>
<context>
    <name>PatientPhotos</name>
    <message>
        <source>The photo %1 is too large to copy (at most %2 MB).</source>
        <translation>الصورة %1 أكبر من أن تُنسخ (الحد %2 ميغابايت).</translation>
    </message>
    <message>
        <source>Cannot create the folder %1.</source>
        <translation>تعذر إنشاء المجلد %1.</translation>
    </message>
    <message>
        <source>Cannot copy the photo to %1: %2</source>
        <translation>تعذر نسخ الصورة إلى %1: %2</translation>
    </message>
    <message>
        <source>Cannot find a free name for the photo in %1.</source>
        <translation>تعذر إيجاد اسم متاح للصورة في %1.</translation>
    </message>
</context>
<context>
    <name>PatientStore</name>
    <message>
        <source>The patient no longer exists; another workstation may have removed the file.</source>
        <translation>لم يعد المريض موجودًا؛ ربما أزالت محطة عمل أخرى ملفه.</translation>
    </message>
</context>
<context>
    <name>PhotoRecordStore</name>
    <message>
        <source>The notes hold %1 characters; at most %2 can be stored.</source>
        <translation>تحوي الملاحظات %1 حرفًا؛ ولا يُحفظ منها أكثر من %2.</translation>
    </message>
    <message>
        <source>The photo record no longer exists; another workstation may have deleted it.</source>
        <translation>لم يعد سجل الصورة موجودًا؛ ربما حذفته محطة عمل أخرى.</translation>
    </message>
</context>
<context>
    <name>PictureFile</name>
    <message>
        <source>not a regular file</source>
        <translation>ليس ملفًا عاديًا</translation>
    </message>
</context>
<context>
    <name>PictureFolder</name>
    <message>
        <source>Picture Format (*.jpg *.jpeg *.gif *.png *.JPG *.JPEG *.GIF *.PNG);;Jpeg (*.jpg *.jpeg *.JPG *.JPEG);;Gif (*.gif *.GIF);;Png (*.png *.PNG)</source>
        <translation>صيغ الصور (*.jpg *.jpeg *.gif *.png *.JPG *.JPEG *.GIF *.PNG);;Jpeg (*.jpg *.jpeg *.JPG *.JPEG);;Gif (*.gif *.GIF);;Png (*.png *.PNG)</translation>
    </message>
    <message>
        <source>%1 is not a picture: choose a .jpg, .jpeg, .gif or .png file.</source>
        <translation>%1 ليس صورة: اختر ملف .jpg أو .jpeg أو .gif أو .png.</translation>
    </message>
    <message>
        <source>%1 is not a readable picture.</source>
        <translation>%1 صورة لا يمكن قراءتها.</translation>
    </message>
    <message>
        <source>%1 could not be opened: %2</source>
        <translation>تعذر فتح %1: %2</translation>
    </message>
    <message>
        <source>%1 is too large for a photo record (at most %2 MB).</source>
        <translation>%1 أكبر مما يسعه سجل صورة (الحد %2 ميغابايت).</translation>
    </message>
    <message>
        <source>%1 is too large for a photo record (%2 x %3 pixels; at most %4 megapixels).</source>
        <translation>%1 أكبر مما يسعه سجل صورة (%2 × %3 بكسل؛ الحد %4 ميغابكسل).</translation>
    </message>
    <message>
        <source>%1 is not a readable picture: %2</source>
        <translation>%1 صورة لا يمكن قراءتها: %2</translation>
    </message>
    <message>
        <source>No picture was chosen.</source>
        <translation>لم تُختر أي صورة.</translation>
    </message>
    <message>
        <source>The picture folder %1 could not be made.</source>
        <translation>تعذر إنشاء مجلد الصور %1.</translation>
    </message>
    <message>
        <source>The picture could not be copied into %1: %2</source>
        <translation>تعذر نسخ الصورة إلى %1: %2</translation>
    </message>
</context>
<context>
    <name>PlannerLayout</name>
    <message>
        <source>
 Mob:</source>
        <translation>
 جوال:</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>التوقيت</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>(doctor %1)</source>
        <translation>(الطبيب %1)</translation>
    </message>
    <message>
        <source>None</source>
        <translation>لا شيء</translation>
    </message>
    <message>
        <source>(company %1)</source>
        <translation>(الشركة %1)</translation>
    </message>
    <message>
        <source>(no category)</source>
        <translation>(بلا فئة)</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>السطر</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>المجموع</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>صفحة %1 من %2</translation>
    </message>
    <message>
        <source>The mapping file %1 cannot be read: %2</source>
        <translation>تعذرت قراءة ملف الربط %1: %2</translation>
    </message>
    <message>
        <source>%1, line %2: write field = column header.</source>
        <translation>%1، السطر %2: اكتب الحقل = عنوان العمود.</translation>
    </message>
    <message>
        <source>%1, line %2: dates is day-first or month-first.</source>
        <translation>%1، السطر %2: قيمة dates هي day-first أو month-first.</translation>
    </message>
    <message>
        <source>%1, line %2: %3 is not a field; the fields are %4.</source>
        <translation>%1، السطر %2: %3 ليس حقلًا؛ الحقول هي %4.</translation>
    </message>
    <message>
        <source>The mapping names the column &quot;%1&quot; for %2, but the file has no such column.</source>
        <translation>يسمي ملف الربط العمود &quot;%1&quot; لـ %2، لكن الملف لا يحوي هذا العمود.</translation>
    </message>
    <message>
        <source>%1 is not a regular file; choose another name.</source>
        <translation>%1 ليس ملفًا عاديًا؛ اختر اسمًا آخر.</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>تعذرت كتابة %1: %2</translation>
    </message>
    <message>
        <source>%1 cannot be written.</source>
        <translation>تعذرت كتابة %1.</translation>
    </message>
    <message>
        <source>A worksheet holds at most %1 rows.</source>
        <translation>تتسع ورقة العمل لـ %1 صفًا على الأكثر.</translation>
    </message>
    <message>
        <source>No file name was given.</source>
        <translation>لم يُذكر اسم ملف.</translation>
    </message>
    <message>
        <source>%1 is not UTF-8, and the code page %2 is not known.</source>
        <translation>%1 ليس بترميز UTF-8، وصفحة الترميز %2 غير معروفة.</translation>
    </message>
    <message>
        <source>%1 is neither UTF-8 nor in the code page %2.</source>
        <translation>%1 ليس بترميز UTF-8 ولا بصفحة الترميز %2.</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>تعذرت قراءة %1: %2</translation>
    </message>
    <message>
        <source>%1 is too large to be a list of the clinic.</source>
        <translation>%1 أكبر من أن يكون قائمة للعيادة.</translation>
    </message>
    <message>
        <source>%1 is not an Excel workbook (.xlsx).</source>
        <translation>%1 ليس مصنف Excel ‏(.xlsx).</translation>
    </message>
    <message>
        <source>%1 is not an Excel workbook (.xlsx): %2 is missing.</source>
        <translation>%1 ليس مصنف Excel ‏(.xlsx): الجزء %2 مفقود.</translation>
    </message>
    <message>
        <source>%1 cannot be read as an Excel workbook.</source>
        <translation>تعذرت قراءة %1 كمصنف Excel.</translation>
    </message>
    <message>
        <source>%1 cannot be read as an Excel workbook: it is damaged.</source>
        <translation>تعذرت قراءة %1 كمصنف Excel: الملف تالف.</translation>
    </message>
    <message>
        <source>The workbook holds no worksheet.</source>
        <translation>لا يحوي المصنف أي ورقة عمل.</translation>
    </message>
    <message>
        <source>The workbook&apos;s first worksheet cannot be found.</source>
        <translation>تعذر العثور على أول ورقة عمل في المصنف.</translation>
    </message>
    <message>
        <source>The worksheet cannot be read: %1</source>
        <translation>تعذرت قراءة ورقة العمل: %1</translation>
    </message>
    <message>
        <source>%1 is not a file.</source>
        <translation>%1 ليس ملفًا.</translation>
    </message>
</context>
<context>
    <name>RecallStore</name>
    <message>
        <source>Open</source>
        <translation>مفتوح</translation>
    </message>
    <message>
        <source>Booked</source>
        <translation>محجوز</translation>
    </message>
    <message>
        <source>Declined</source>
        <translation>رفض</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>لا رد</translation>
    </message>
</context>
<context>
    <name>ReportDefinition</name>
    <message>
        <source>%1 is not a table of the clinic&apos;s database</source>
        <translation>%1 ليس جدولًا في قاعدة بيانات العيادة</translation>
    </message>
    <message>
        <source>%1 has no column %2</source>
        <translation>لا يحوي %1 العمود %2</translation>
    </message>
    <message>
        <source>%1 is not a field of this report: %2</source>
        <translation>%1 ليس حقلًا في هذا التقرير: %2</translation>
    </message>
    <message>
        <source>%1 is used twice; give the second one a name with &quot;%2&quot;</source>
        <translation>%1 مستعمل مرتين؛ أعطِ الثاني اسمًا بـ &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1 setting of %2 (line %3)</source>
        <translation>إعداد %1 في %2 (السطر %3)</translation>
    </message>
    <message>
        <source>a report is either grouped or a tree, not both</source>
        <translation>يكون التقرير مجمّعًا أو شجرة، لا الاثنين معًا</translation>
    </message>
    <message>
        <source>%1 needs a %2</source>
        <translation>يحتاج %1 إلى %2</translation>
    </message>
    <message>
        <source>this report reads %1</source>
        <translation>هذا التقرير يقرأ %1</translation>
    </message>
    <message>
        <source>%1 must be written %2</source>
        <translation>يجب أن يُكتب %1 بالشكل %2</translation>
    </message>
    <message>
        <source>%1: a total is written %2</source>
        <translation>%1: يُكتب المجموع بالشكل %2</translation>
    </message>
    <message>
        <source>%1: only numbers and amounts have totals</source>
        <translation>%1: المجاميع للأرقام والمبالغ فقط</translation>
    </message>
    <message>
        <source>%1 is neither a field (%2), a total (%3), a formula&apos;s name nor one of %4</source>
        <translation>%1 ليس حقلًا (%2) ولا مجموعًا (%3) ولا اسم معادلة ولا واحدًا من %4</translation>
    </message>
    <message>
        <source>this row has %1 cells but the report has %2 columns</source>
        <translation>في هذا الصف %1 خلايا لكن في التقرير %2 أعمدة</translation>
    </message>
    <message>
        <source>The selection formula cannot be used: the database refused it (%1).</source>
        <translation>لا يمكن استعمال معادلة الاختيار: رفضتها قاعدة البيانات (%1).</translation>
    </message>
</context>
<context>
    <name>ReportEngine</name>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>تعذرت كتابة %1: %2</translation>
    </message>
    <message>
        <source>The database is not open.</source>
        <translation>قاعدة البيانات غير مفتوحة.</translation>
    </message>
</context>
<context>
    <name>ReportError</name>
    <message>
        <source>%1, line %2: %3</source>
        <translation>%1، السطر %2: %3</translation>
    </message>
</context>
<context>
    <name>ReportRenderer</name>
    <message>
        <source>No record matches this selection.</source>
        <translation>لا يوجد سجل يطابق هذا الاختيار.</translation>
    </message>
    <message>
        <source>(continued)</source>
        <translation>(تابع)</translation>
    </message>
    <message>
        <source>Printed %1  ·  Page %2 of %3</source>
        <translation>طُبع %1  ·  صفحة %2 من %3</translation>
    </message>
    <message>
        <source>The report cannot be printed on this device.</source>
        <translation>لا يمكن طباعة التقرير على هذا الجهاز.</translation>
    </message>
    <message>
        <source>The printer refused a new page.</source>
        <translation>رفضت الطابعة صفحة جديدة.</translation>
    </message>
</context>
<context>
    <name>ReportTemplate</name>
    <message>
        <source>%1 must be %2 or %3</source>
        <translation>يجب أن يكون %1 هو %2 أو %3</translation>
    </message>
    <message>
        <source>a %1 is written %2</source>
        <translation>يُكتب %1 بالشكل %2</translation>
    </message>
    <message>
        <source>%1 is a list of %2, each optionally followed by %3</source>
        <translation>%1 قائمة من %2، يمكن أن يتبع كلًّا منها %3</translation>
    </message>
    <message>
        <source>%1 are four numbers in millimetres: left top right bottom</source>
        <translation>%1 أربعة أرقام بالمليمتر: يسار أعلى يمين أسفل</translation>
    </message>
    <message>
        <source>%1 has no setting &quot;%2&quot;</source>
        <translation>لا يوجد في %1 إعداد باسم &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1 must be written %2, not &quot;%3&quot;</source>
        <translation>يجب أن يُكتب %1 بالشكل %2، لا &quot;%3&quot;</translation>
    </message>
    <message>
        <source>%1 must be a number of points from 4 to 48</source>
        <translation>يجب أن يكون %1 عدد نقاط من 4 إلى 48</translation>
    </message>
    <message>
        <source>%1 must be &quot;%2&quot; or a size from 20% to 100%</source>
        <translation>يجب أن يكون %1 &quot;%2&quot; أو حجمًا من 20% إلى 100%</translation>
    </message>
    <message>
        <source>%1 names one table, optionally &quot;%2&quot;</source>
        <translation>يسمّي %1 جدولًا واحدًا، مع &quot;%2&quot; اختياريًا</translation>
    </message>
    <message>
        <source>a %1 condition is %2</source>
        <translation>يُكتب شرط %1 بالشكل %2</translation>
    </message>
    <message>
        <source>a %1 field</source>
        <translation>حقل %1</translation>
    </message>
    <message>
        <source>an %1 field</source>
        <translation>حقل %1</translation>
    </message>
    <message>
        <source>the %1 field</source>
        <translation>حقل %1</translation>
    </message>
    <message>
        <source>%1 is written %2</source>
        <translation>يُكتب %1 بالشكل %2</translation>
    </message>
    <message>
        <source>the %1&apos;s id field</source>
        <translation>حقل المعرّف في %1</translation>
    </message>
    <message>
        <source>the %1&apos;s parent field</source>
        <translation>حقل الأصل في %1</translation>
    </message>
    <message>
        <source>a %1&apos;s key must be a column of the looked-up table %2</source>
        <translation>يجب أن يكون مفتاح %1 عمودًا في الجدول المبحوث فيه %2</translation>
    </message>
    <message>
        <source>a %1 line is written %2</source>
        <translation>يُكتب سطر %1 بالشكل %2</translation>
    </message>
    <message>
        <source>the labelled field</source>
        <translation>الحقل الموسوم</translation>
    </message>
    <message>
        <source>each %1 is written %2</source>
        <translation>يُكتب كل %1 بالشكل %2</translation>
    </message>
    <message>
        <source>a column is written %1</source>
        <translation>يُكتب العمود بالشكل %1</translation>
    </message>
    <message>
        <source>a column&apos;s width is a number above 0 and up to %1</source>
        <translation>عرض العمود رقم أكبر من 0 وحتى %1</translation>
    </message>
    <message>
        <source>a column is aligned %1, %2 or %3</source>
        <translation>يُحاذى العمود %1 أو %2 أو %3</translation>
    </message>
    <message>
        <source>unknown section [%1]</source>
        <translation>قسم غير معروف [%1]</translation>
    </message>
    <message>
        <source>the section [%1] appears twice</source>
        <translation>يظهر القسم [%1] مرتين</translation>
    </message>
    <message>
        <source>text before the first [section]</source>
        <translation>نص قبل أول [قسم]</translation>
    </message>
    <message>
        <source>a setting is written %1</source>
        <translation>يُكتب الإعداد بالشكل %1</translation>
    </message>
    <message>
        <source>the %1 section must name the table the rows come from (%2)</source>
        <translation>يجب أن يسمّي القسم %1 الجدول الذي تأتي منه الصفوف (%2)</translation>
    </message>
    <message>
        <source>a report needs %1 or a %2 band</source>
        <translation>يحتاج التقرير إلى %1 أو شريط %2</translation>
    </message>
    <message>
        <source>the band&apos;s HTML is nested more than %1 elements deep</source>
        <translation>عناصر HTML في الشريط متداخلة أعمق من %1 مستوى</translation>
    </message>
    <message>
        <source>The report template %1 is larger than %2 KB.</source>
        <translation>قالب التقرير %1 أكبر من %2 كيلوبايت.</translation>
    </message>
    <message>
        <source>The report template %1 lies outside the Reports folder.</source>
        <translation>قالب التقرير %1 يقع خارج مجلد Reports.</translation>
    </message>
    <message>
        <source>The report template %1 is not a regular file.</source>
        <translation>قالب التقرير %1 ليس ملفًا عاديًا.</translation>
    </message>
    <message>
        <source>The report template %1 cannot be read: %2</source>
        <translation>تعذرت قراءة قالب التقرير %1: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a report: give a template of the Reports folder (%2) or one of the built-in reports %3.</source>
        <translation>&quot;%1&quot; ليس تقريرًا: اذكر قالبًا من مجلد Reports (%2) أو أحد التقارير المضمّنة %3.</translation>
    </message>
    <message>
        <source>The report template %1 was not found in %2.</source>
        <translation>لم يُعثر على قالب التقرير %1 في %2.</translation>
    </message>
</context>
<context>
    <name>Rights</name>
    <message>
        <source>You are not authorised to open this module</source>
        <translation>غير مصرح لك بفتح هذه الوحدة</translation>
    </message>
</context>
<context>
    <name>RtfReader</name>
    <message>
        <source>The rich text is damaged: %1 (at byte %2).</source>
        <translation>النص المنسق تالف: %1 (عند البايت %2).</translation>
    </message>
    <message>
        <source>The file is not rich text: it does not begin with %1.</source>
        <translation>الملف ليس نصًا منسقًا: لا يبدأ بـ %1.</translation>
    </message>
    <message>
        <source>groups are nested more than %1 deep</source>
        <translation>المجموعات متداخلة أعمق من %1 مستوى</translation>
    </message>
    <message>
        <source>a group is closed that was never opened</source>
        <translation>أُغلقت مجموعة لم تُفتح</translation>
    </message>
    <message>
        <source>the text ends inside a control word</source>
        <translation>ينتهي النص داخل كلمة تحكم</translation>
    </message>
    <message>
        <source>a control word is longer than 32 letters</source>
        <translation>كلمة تحكم أطول من 32 حرفًا</translation>
    </message>
    <message>
        <source>a control word&apos;s number has more than 10 digits</source>
        <translation>في رقم كلمة تحكم أكثر من 10 خانات</translation>
    </message>
    <message>
        <source>a control word has a minus sign without a number</source>
        <translation>في كلمة تحكم إشارة سالب بلا رقم</translation>
    </message>
    <message>
        <source>a control word&apos;s number is out of range</source>
        <translation>رقم كلمة تحكم خارج النطاق</translation>
    </message>
    <message>
        <source>binary data runs past the end</source>
        <translation>بيانات ثنائية تتجاوز نهاية النص</translation>
    </message>
    <message>
        <source>%1 without a character number</source>
        <translation>%1 بلا رقم حرف</translation>
    </message>
    <message>
        <source>%1 needs a number from 0 to 10</source>
        <translation>يحتاج %1 إلى رقم من 0 إلى 10</translation>
    </message>
    <message>
        <source>%1 stands elsewhere than at the start of a group</source>
        <translation>يقع %1 في غير بداية مجموعة</translation>
    </message>
    <message>
        <source>the text ends inside a %1 escape</source>
        <translation>ينتهي النص داخل تهريب %1</translation>
    </message>
    <message>
        <source>a %1 escape is not followed by two hexadecimal digits</source>
        <translation>لا يتبع التهريبَ %1 رقمان ست عشريان</translation>
    </message>
    <message>
        <source>the text ends before its groups are closed</source>
        <translation>ينتهي النص قبل إغلاق مجموعاته</translation>
    </message>
    <message>
        <source>The rich text file is too large (%1 MB; at most %2 MB are read).</source>
        <translation>ملف النص المنسق كبير جدًا (%1 ميغابايت؛ يُقرأ %2 ميغابايت على الأكثر).</translation>
    </message>
    <message>
        <source>The reference text %1 was not found.</source>
        <translation>لم يُعثر على النص المرجعي %1.</translation>
    </message>
    <message>
        <source>The reference text %1 is not a regular file.</source>
        <translation>النص المرجعي %1 ليس ملفًا عاديًا.</translation>
    </message>
    <message>
        <source>The reference text %1 is too large (%2 MB; at most %3 MB are read).</source>
        <translation>النص المرجعي %1 كبير جدًا (%2 ميغابايت؛ يُقرأ %3 ميغابايت على الأكثر).</translation>
    </message>
    <message>
        <source>The reference text %1 could not be read: %2</source>
        <translation>تعذرت قراءة النص المرجعي %1: %2</translation>
    </message>
    <message>
        <source>The reading of %1 was stopped.</source>
        <translation>أُوقفت قراءة %1.</translation>
    </message>
</context>
<context>
    <name>Scrambler</name>
    <message>
        <source>The stored login name is damaged and cannot be shown: &quot;%1&quot; is not a number.</source>
        <translation>اسم الدخول المحفوظ تالف ولا يمكن عرضه: &quot;%1&quot; ليس رقمًا.</translation>
    </message>
</context>
<context>
    <name>SelectionFormula</name>
    <message>
        <source>a number field</source>
        <translation>حقل رقمي</translation>
    </message>
    <message>
        <source>an amount field</source>
        <translation>حقل مبلغ</translation>
    </message>
    <message>
        <source>a text field</source>
        <translation>حقل نصي</translation>
    </message>
    <message>
        <source>a date field</source>
        <translation>حقل تاريخ</translation>
    </message>
    <message>
        <source>a number</source>
        <translation>رقم</translation>
    </message>
    <message>
        <source>a text</source>
        <translation>نص</translation>
    </message>
    <message>
        <source>a date</source>
        <translation>تاريخ</translation>
    </message>
    <message>
        <source>%1 or %2</source>
        <translation>%1 أو %2</translation>
    </message>
    <message>
        <source>%1 cannot be compared with %2</source>
        <translation>لا يمكن مقارنة %1 بـ %2</translation>
    </message>
    <message>
        <source>this %1 closes no %2</source>
        <translation>هذا القوس %1 لا يغلق أي %2</translation>
    </message>
    <message>
        <source>expected %1, %2 or the end of the formula, found %3</source>
        <translation>كان المتوقع %1 أو %2 أو نهاية المعادلة، ووُجد %3</translation>
    </message>
    <message>
        <source>the end of the formula</source>
        <translation>نهاية المعادلة</translation>
    </message>
    <message>
        <source>the brackets are nested too deeply</source>
        <translation>الأقواس متداخلة بعمق زائد</translation>
    </message>
    <message>
        <source>this %1 is never closed</source>
        <translation>هذا القوس %1 لا يُغلق أبدًا</translation>
    </message>
    <message>
        <source>expected %1, found %2</source>
        <translation>كان المتوقع %1، ووُجد %2</translation>
    </message>
    <message>
        <source>a formula may hold at most %1 comparisons</source>
        <translation>تحوي المعادلة %1 مقارنة على الأكثر</translation>
    </message>
    <message>
        <source>expected %1 or %2, found %3</source>
        <translation>كان المتوقع %1 أو %2، ووُجد %3</translation>
    </message>
    <message>
        <source>%1 is not a field of this report%2</source>
        <translation>%1 ليس حقلًا في هذا التقرير%2</translation>
    </message>
    <message>
        <source>a minus sign must stand before a number</source>
        <translation>يجب أن تسبق إشارة السالب رقمًا</translation>
    </message>
    <message>
        <source>%1 needs year, month and day separated by commas</source>
        <translation>يحتاج %1 إلى السنة والشهر واليوم مفصولة بفواصل</translation>
    </message>
    <message>
        <source>%1 needs whole numbers for year, month and day</source>
        <translation>يحتاج %1 إلى أعداد صحيحة للسنة والشهر واليوم</translation>
    </message>
    <message>
        <source>%1 takes three numbers and a closing %2</source>
        <translation>يأخذ %1 ثلاثة أرقام و%2 للإغلاق</translation>
    </message>
    <message>
        <source>the word &apos;%1&apos; has no meaning here</source>
        <translation>الكلمة &apos;%1&apos; لا معنى لها هنا</translation>
    </message>
    <message>
        <source>expected a field or a value, found %1</source>
        <translation>كان المتوقع حقلًا أو قيمة، ووُجد %1</translation>
    </message>
    <message>
        <source>%1 is too large</source>
        <translation>%1 كبير جدًا</translation>
    </message>
    <message>
        <source>a comparison needs a field on one side</source>
        <translation>تحتاج المقارنة إلى حقل في أحد طرفيها</translation>
    </message>
    <message>
        <source>selection formula</source>
        <translation>معادلة الاختيار</translation>
    </message>
    <message>
        <source>The %1 is too long (%2 characters).</source>
        <translation>نص %1 طويل جدًا (%2 حرف).</translation>
    </message>
</context>
<context>
    <name>SetupStore</name>
    <message>
        <source>The clinic data no longer exists; another workstation may have removed it.</source>
        <translation>لم تعد بيانات العيادة موجودة؛ ربما أزالتها محطة عمل أخرى.</translation>
    </message>
</context>
<context>
    <name>SqlitePages</name>
    <message>
        <source>The database %1 is not an SQLite database.</source>
        <translation>قاعدة البيانات %1 ليست قاعدة بيانات SQLite.</translation>
    </message>
    <message>
        <source>The database %1 is not open.</source>
        <translation>قاعدة البيانات %1 غير مفتوحة.</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>تعذر فتح %1: %2</translation>
    </message>
    <message>
        <source>Cannot copy %1: %2</source>
        <translation>تعذر نسخ %1: %2</translation>
    </message>
    <message>
        <source>Cannot create %1.</source>
        <translation>تعذر إنشاء %1.</translation>
    </message>
    <message>
        <source>the database into %1</source>
        <translation>قاعدة البيانات إلى %1</translation>
    </message>
    <message>
        <source>%1 into the database</source>
        <translation>%1 إلى قاعدة البيانات</translation>
    </message>
    <message>
        <source>Cannot set the journal mode of %1: %2</source>
        <translation>تعذر ضبط وضع السجل لـ %1: %2</translation>
    </message>
</context>
<context>
    <name>TableCopier</name>
    <message>
        <source>The column name &quot;%1&quot; is not valid.</source>
        <translation>اسم العمود &quot;%1&quot; غير صالح.</translation>
    </message>
    <message>
        <source>The table %1 is missing from the database being copied.</source>
        <translation>الجدول %1 غير موجود في قاعدة البيانات المنسوخة.</translation>
    </message>
    <message>
        <source>The table %1 is missing from the target database.</source>
        <translation>الجدول %1 غير موجود في قاعدة البيانات الهدف.</translation>
    </message>
    <message>
        <source>The column %1.%2 has no place in the target database.</source>
        <translation>لا مكان للعمود %1.%2 في قاعدة البيانات الهدف.</translation>
    </message>
    <message>
        <source>Cannot read the table %1: %2</source>
        <translation>تعذرت قراءة الجدول %1: %2</translation>
    </message>
    <message>
        <source>Cannot write the table %1: %2</source>
        <translation>تعذرت كتابة الجدول %1: %2</translation>
    </message>
    <message>
        <source>Cannot copy a row of the table %1: %2</source>
        <translation>تعذر نسخ صف من الجدول %1: %2</translation>
    </message>
</context>
<context>
    <name>TextTemplate</name>
    <message>
        <source>%1 is never closed</source>
        <translation>لا يُغلق %1 أبدًا</translation>
    </message>
    <message>
        <source>an empty %1</source>
        <translation>%1 فارغ</translation>
    </message>
    <message>
        <source>%1 closes no section</source>
        <translation>%1 لا يغلق أي قسم</translation>
    </message>
    <message>
        <source>%1 found where %2 was expected</source>
        <translation>وُجد %1 حيث كان المتوقع %2</translation>
    </message>
    <message>
        <source>%1 is never closed with %2</source>
        <translation>لا يُغلق %1 أبدًا بـ %2</translation>
    </message>
</context>
<context>
    <name>TimeSlots</name>
    <message>
        <source>Clinic Started time AND Closed Time AND Consultation Time should NOT be blank!!!</source>
        <translation>يجب ألا تكون أوقات بدء العيادة وإغلاقها ومدة الاستشارة فارغة!!!</translation>
    </message>
    <message>
        <source>Clinic Started time should be between 06 &amp; 15 !!!</source>
        <translation>يجب أن يكون وقت بدء العيادة بين 06 و 15 !!!</translation>
    </message>
    <message>
        <source>Clinic Closed time should be between 11 &amp; 24 !!!</source>
        <translation>يجب أن يكون وقت إغلاق العيادة بين 11 و 24 !!!</translation>
    </message>
    <message>
        <source>Consultation time should be 10, 15, 20, 30 &amp; 60 ONLY!!!</source>
        <translation>يجب أن تكون مدة الاستشارة 10 أو 15 أو 20 أو 30 أو 60 فقط!!!</translation>
    </message>
    <message>
        <source>The Start Time should be earlier than the Close Time!!!</source>
        <translation>يجب أن يكون وقت البدء قبل وقت الإغلاق!!!</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number.</source>
        <translation>&quot;%1&quot; ليس رقمًا.</translation>
    </message>
    <message>
        <source>A consultation of &quot;%1&quot; minutes does not divide the hour.</source>
        <translation>استشارة مدتها &quot;%1&quot; دقيقة لا تقسم الساعة.</translation>
    </message>
    <message>
        <source>These hours give %1 time slots; a day has room for %2.</source>
        <translation>هذه الساعات تعطي %1 فترة؛ واليوم يتسع لـ %2.</translation>
    </message>
</context>
<context>
    <name>TreatmentStore</name>
    <message>
        <source>The treatment no longer exists; another workstation may have removed it.</source>
        <translation>لم يعد العلاج موجودًا؛ ربما أزالته محطة عمل أخرى.</translation>
    </message>
</context>
<context>
    <name>halvern::AboutDialog</name>
    <message>
        <source>Halvern Software</source>
        <translation>برنامج هالفيرن</translation>
    </message>
    <message>
        <source>Developed &amp; Managed</source>
        <translation>تطوير وإدارة</translation>
    </message>
    <message>
        <source>By</source>
        <translation>بواسطة</translation>
    </message>
</context>
<context>
    <name>halvern::AccessRightsScreen</name>
    <message>
        <source>Access Rights</source>
        <translation>صلاحيات الدخول</translation>
    </message>
    <message>
        <source>Masters</source>
        <translation>البيانات الأساسية</translation>
    </message>
    <message>
        <source>Patients</source>
        <translation>المرضى</translation>
    </message>
    <message>
        <source>Appointments</source>
        <translation>المواعيد</translation>
    </message>
    <message>
        <source>Invoices</source>
        <translation>الفواتير</translation>
    </message>
    <message>
        <source>Discount</source>
        <translation>الخصم</translation>
    </message>
    <message>
        <source>Expenses</source>
        <translation>المصروفات</translation>
    </message>
    <message>
        <source>Reports</source>
        <translation>التقارير</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>إضافة</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>تعديل</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Employee Name</source>
        <translation>اسم الموظف</translation>
    </message>
    <message>
        <source>Login Name</source>
        <translation>اسم الدخول</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>كلمة المرور</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>تأكيد كلمة المرور</translation>
    </message>
    <message>
        <source>Rights</source>
        <translation>الصلاحيات</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>اختر</translation>
    </message>
    <message>
        <source>The rights of this account are incomplete (&quot;%1&quot;): tick its modules and press Edit to store them again.</source>
        <translation>صلاحيات هذا الحساب ناقصة (&quot;%1&quot;): حدد وحداته واضغط تعديل لحفظها من جديد.</translation>
    </message>
    <message>
        <source>The percentage value should not exceed to 100</source>
        <translation>يجب ألا تتجاوز النسبة المئوية 100</translation>
    </message>
    <message>
        <source>Select Name</source>
        <translation>اختر الاسم</translation>
    </message>
    <message>
        <source>Type a valid login name!!!</source>
        <translation>اكتب اسم دخول صالحًا!!!</translation>
    </message>
    <message>
        <source>Confirm password; Both must be same</source>
        <translation>أكّد كلمة المرور؛ يجب أن تتطابق الكلمتان</translation>
    </message>
    <message>
        <source>The user name already exists!!!</source>
        <translation>اسم المستخدم موجود مسبقًا!!!</translation>
    </message>
    <message>
        <source>Employee Rights Saved</source>
        <translation>حُفظت صلاحيات الموظف</translation>
    </message>
    <message>
        <source>This employee has no account to change; another workstation may have deleted it. Press Add to make a new one.</source>
        <translation>ليس لهذا الموظف حساب لتعديله؛ ربما حذفته محطة عمل أخرى. اضغط إضافة لإنشاء حساب جديد.</translation>
    </message>
    <message>
        <source>Employee Rights updated</source>
        <translation>عُدّلت صلاحيات الموظف</translation>
    </message>
    <message>
        <source>Are you Sure you want to delete rights...?</source>
        <translation>هل أنت متأكد من حذف الصلاحيات...؟</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>تأكيد</translation>
    </message>
    <message>
        <source>Employee Rights Deleted</source>
        <translation>حُذفت صلاحيات الموظف</translation>
    </message>
</context>
<context>
    <name>halvern::AppointmentDialog</name>
    <message>
        <source>Appointments</source>
        <translation>المواعيد</translation>
    </message>
    <message>
        <source>No</source>
        <translation>م</translation>
    </message>
    <message>
        <source>Patient Id</source>
        <translation>رقم المريض</translation>
    </message>
    <message>
        <source>First Name</source>
        <translation>الاسم الأول</translation>
    </message>
    <message>
        <source>Last name</source>
        <translation>اسم العائلة</translation>
    </message>
    <message>
        <source>Mobile No</source>
        <translation>رقم الجوال</translation>
    </message>
    <message>
        <source>Type the patient&apos;s name</source>
        <translation>اكتب اسم المريض</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>اختر</translation>
    </message>
    <message>
        <source>Booked</source>
        <translation>محجوز</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>انتظار</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>ملغى</translation>
    </message>
    <message>
        <source>No-show</source>
        <translation>لم يحضر</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Follow Up</source>
        <translation>متابعة</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>تعديل</translation>
    </message>
    <message>
        <source>Invoice</source>
        <translation>فاتورة</translation>
    </message>
    <message>
        <source>Recall in…</source>
        <translation>استدعاء بعد…</translation>
    </message>
    <message>
        <source>Patient name</source>
        <translation>اسم المريض</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>التاريخ</translation>
    </message>
    <message>
        <source>Doctors</source>
        <translation>الأطباء</translation>
    </message>
    <message>
        <source>Time From</source>
        <translation>من الساعة</translation>
    </message>
    <message>
        <source>Time To</source>
        <translation>إلى الساعة</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>الحالة</translation>
    </message>
    <message>
        <source>No-shows: %1</source>
        <translation>مرات عدم الحضور: %1</translation>
    </message>
</context>
<context>
    <name>halvern::AuditTrailScreen</name>
    <message>
        <source>Audit Trail</source>
        <translation>سجل التدقيق</translation>
    </message>
    <message>
        <source>First Name</source>
        <translation>الاسم الأول</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>اسم العائلة</translation>
    </message>
    <message>
        <source>File#</source>
        <translation>رقم الملف</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>مسح</translation>
    </message>
    <message>
        <source>Patient</source>
        <translation>المريض</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>الحساب</translation>
    </message>
    <message>
        <source>From</source>
        <translation>من</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>الجدول</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>الإجراء</translation>
    </message>
    <message>
        <source>To</source>
        <translation>إلى</translation>
    </message>
    <message>
        <source>AUDIT TRAIL</source>
        <translation>سجل التدقيق</translation>
    </message>
    <message>
        <source>(all)</source>
        <translation>(الكل)</translation>
    </message>
    <message>
        <source>Choose the patient from the list.</source>
        <translation>اختر المريض من القائمة.</translation>
    </message>
    <message>
        <source>The first day comes after the last.</source>
        <translation>اليوم الأول يأتي بعد اليوم الأخير.</translation>
    </message>
    <message>
        <source>Event %1, %2, %3 at %4: %5 %6 %7</source>
        <translation>الحدث %1، %2، %3 على %4: %5 %6 %7</translation>
    </message>
</context>
<context>
    <name>halvern::BackupFileCodec</name>
    <message>
        <source>Path/File access error</source>
        <translation>خطأ في الوصول إلى المسار/الملف</translation>
    </message>
    <message>
        <source>Path not found</source>
        <translation>المسار غير موجود</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>الإذن مرفوض</translation>
    </message>
    <message>
        <source>Disk full</source>
        <translation>القرص ممتلئ</translation>
    </message>
    <message>
        <source>Disk not ready</source>
        <translation>القرص غير جاهز</translation>
    </message>
    <message>
        <source>Source file does not exist</source>
        <translation>الملف المصدر غير موجود</translation>
    </message>
    <message>
        <source>Your database is now Backed up and saved.<byte value="xd"/>
Remember to Back your database everyday</source>
        <translation>تم نسخ قاعدة بياناتك احتياطيًا وحفظها.</translation>
    </message>
    <message>
        <source>There is no discette in drive A:<byte value="xd"/>
Please insert a disk to backup your data<byte value="xd"/>
</source>
        <translation>لا يوجد قرص مرن في المحرك A:</translation>
    </message>
    <message>
        <source>Path/File access error (</source>
        <translation>خطأ في الوصول إلى المسار/الملف (</translation>
    </message>
</context>
<context>
    <name>halvern::BackupScreen</name>
    <message>
        <source>Back up Database ...</source>
        <translation>نسخ احتياطي لقاعدة البيانات ...</translation>
    </message>
    <message>
        <source>Select Path and Click on Create Backup.</source>
        <translation>اختر المسار ثم انقر على إنشاء نسخة احتياطية.</translation>
    </message>
    <message>
        <source>Select Path Where to Store Backup</source>
        <translation>اختر مسار حفظ النسخة الاحتياطية</translation>
    </message>
    <message>
        <source>Create Backup</source>
        <translation>إنشاء نسخة احتياطية</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>Select Backup File Path and then Click Create Backup Button...</source>
        <translation>اختر مسار ملف النسخة الاحتياطية ثم انقر زر إنشاء نسخة احتياطية...</translation>
    </message>
    <message>
        <source>Select Backup Path ...</source>
        <translation>اختر مسار النسخة الاحتياطية ...</translation>
    </message>
    <message>
        <source>Compressing Database</source>
        <translation>جارٍ ضغط قاعدة البيانات</translation>
    </message>
    <message>
        <source>Saving Compressed File ...</source>
        <translation>جارٍ حفظ الملف المضغوط ...</translation>
    </message>
</context>
<context>
    <name>halvern::ClinicRun</name>
    <message>
        <source>The data folder %1 can be read by other accounts of this computer, and it holds patient data. Make it private to the clinic&apos;s account (for example: chmod 700 &quot;%1&quot;).</source>
        <translation>يمكن لحسابات أخرى على هذا الحاسوب قراءة مجلد البيانات %1، وهو يحوي بيانات المرضى. اجعله خاصًا بحساب العيادة (مثلًا: chmod 700 &quot;%1&quot;).</translation>
    </message>
    <message>
        <source>The audit trail is broken at event %1: %2
Someone changed or removed events outside the program; &quot;halvern audit verify&quot; checks the whole trail.</source>
        <translation>سجل التدقيق مكسور عند الحدث %1: %2
قام أحدهم بتغيير أحداث أو حذفها من خارج البرنامج؛ الأمر &quot;halvern audit verify&quot; يفحص السجل كاملاً.</translation>
    </message>
    <message>
        <source>The audit trail cannot be checked: %1</source>
        <translation>لا يمكن فحص سجل التدقيق: %1</translation>
    </message>
</context>
<context>
    <name>halvern::ClinicSetupScreen</name>
    <message>
        <source>Clinic Data</source>
        <translation>بيانات العيادة</translation>
    </message>
    <message>
        <source>Auto Number</source>
        <translation>ترقيم تلقائي</translation>
    </message>
    <message>
        <source>Auto Number with Letters</source>
        <translation>ترقيم تلقائي مع حروف</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>يدوي</translation>
    </message>
    <message>
        <source>(10,15,20,30 &amp; 60 only)</source>
        <translation>(10، 15، 20، 30 و 60 فقط)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>تعديل</translation>
    </message>
    <message>
        <source>Clinic Name</source>
        <translation>اسم العيادة</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>العنوان</translation>
    </message>
    <message>
        <source>City</source>
        <translation>المدينة</translation>
    </message>
    <message>
        <source>State/Province</source>
        <translation>الولاية/المقاطعة</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>الدولة</translation>
    </message>
    <message>
        <source>Zip/Postal Code</source>
        <translation>الرمز البريدي</translation>
    </message>
    <message>
        <source>Phone #</source>
        <translation>رقم الهاتف</translation>
    </message>
    <message>
        <source>Fax #</source>
        <translation>رقم الفاكس</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>البريد الإلكتروني</translation>
    </message>
    <message>
        <source>Patient File Number</source>
        <translation>رقم ملف المريض</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>وقت البدء</translation>
    </message>
    <message>
        <source>Closed Time</source>
        <translation>وقت الإغلاق</translation>
    </message>
    <message>
        <source>Consultation time</source>
        <translation>مدة الاستشارة</translation>
    </message>
    <message>
        <source>Some appointments already entered. You can&apos;t change the Start Time &amp; Close Time!!!</source>
        <translation>توجد مواعيد مدخلة. لا يمكنك تغيير وقتي البدء والإغلاق!!!</translation>
    </message>
    <message>
        <source>Please enter Clinic Name!!!</source>
        <translation>الرجاء إدخال اسم العيادة!!!</translation>
    </message>
    <message>
        <source>Please enter Clinic Phone Number!!!</source>
        <translation>الرجاء إدخال رقم هاتف العيادة!!!</translation>
    </message>
    <message>
        <source>Please enter City &amp; Country!!!</source>
        <translation>الرجاء إدخال المدينة والدولة!!!</translation>
    </message>
    <message>
        <source>Please enter City!!!</source>
        <translation>الرجاء إدخال المدينة!!!</translation>
    </message>
    <message>
        <source>Please enter Country!!!</source>
        <translation>الرجاء إدخال الدولة!!!</translation>
    </message>
    <message>
        <source>Setup information has been Modified Successfully!!!</source>
        <translation>تم تعديل بيانات الإعداد بنجاح!!!</translation>
    </message>
</context>
<context>
    <name>halvern::ConnectionStatus</name>
    <message>
        <source>Database: %1 (this computer)</source>
        <translation>قاعدة البيانات: %1 (هذا الحاسوب)</translation>
    </message>
    <message>
        <source>Server: %1 · connected</source>
        <translation>الخادم: %1 · متصل</translation>
    </message>
    <message>
        <source>Server: %1 · connection lost, connecting again…</source>
        <translation>الخادم: %1 · انقطع الاتصال، جارٍ إعادة الاتصال…</translation>
    </message>
    <message>
        <source>The connection to the database server %1 was lost. The program connects again by itself; what is typed on the screens stays, and a save waits until the server is back.</source>
        <translation>انقطع الاتصال بخادم قاعدة البيانات %1. يعيد البرنامج الاتصال تلقائيًا؛ يبقى ما كُتب على الشاشات، وينتظر الحفظ حتى يعود الخادم.</translation>
    </message>
</context>
<context>
    <name>halvern::DatabaseBackup</name>
    <message>
        <source>Cannot create a working folder: %1</source>
        <translation>تعذر إنشاء مجلد عمل: %1</translation>
    </message>
    <message>
        <source>it defines %1 otherwise</source>
        <translation>تعرّف %1 بشكل مختلف</translation>
    </message>
    <message>
        <source>it has %1</source>
        <translation>تحوي %1</translation>
    </message>
    <message>
        <source>it lacks %1</source>
        <translation>ينقصها %1</translation>
    </message>
    <message>
        <source>The backup&apos;s tables do not match this program&apos;s (%1); nothing was restored.</source>
        <translation>جداول النسخة الاحتياطية لا تطابق جداول هذا البرنامج (%1)؛ لم يُستعد شيء.</translation>
    </message>
    <message>
        <source>Cannot create the folder %1.</source>
        <translation>تعذر إنشاء المجلد %1.</translation>
    </message>
    <message>
        <source>There is no database at %1.</source>
        <translation>لا توجد قاعدة بيانات في %1.</translation>
    </message>
    <message>
        <source>The backup file does not hold a sound database (%1).</source>
        <translation>لا يحوي ملف النسخة الاحتياطية قاعدة بيانات سليمة (%1).</translation>
    </message>
    <message>
        <source>The backup cannot be restored: %1</source>
        <translation>تعذرت استعادة النسخة الاحتياطية: %1</translation>
    </message>
    <message>
        <source>The backup file does not hold a clinic database.</source>
        <translation>لا يحوي ملف النسخة الاحتياطية قاعدة بيانات عيادة.</translation>
    </message>
    <message>
        <source>The backup was made by a newer version of Halvern (schema %1); this program knows schema %2.</source>
        <translation>أُنشئت النسخة الاحتياطية بإصدار أحدث من Halvern (المخطط %1)؛ وهذا البرنامج يعرف المخطط %2.</translation>
    </message>
    <message>
        <source>Cannot keep the previous database as %1.</source>
        <translation>تعذر الاحتفاظ بقاعدة البيانات السابقة باسم %1.</translation>
    </message>
    <message>
        <source>%1 is the clinic&apos;s own database; choose another target.</source>
        <translation>%1 هي قاعدة بيانات العيادة نفسها؛ اختر هدفًا آخر.</translation>
    </message>
    <message>
        <source>%1 holds no clinic database.</source>
        <translation>لا يحوي %1 قاعدة بيانات عيادة.</translation>
    </message>
    <message>
        <source>%1 already holds clinic data; nothing was copied.</source>
        <translation>يحوي %1 بيانات عيادة من قبل؛ لم يُنسخ شيء.</translation>
    </message>
</context>
<context>
    <name>halvern::DayCloseScreen</name>
    <message>
        <source>Visits without an invoice</source>
        <translation>زيارات بلا فاتورة</translation>
    </message>
    <message>
        <source>By payment mode</source>
        <translation>حسب طريقة الدفع</translation>
    </message>
    <message>
        <source>By doctor</source>
        <translation>حسب الطبيب</translation>
    </message>
    <message>
        <source>By insurance company</source>
        <translation>حسب شركة التأمين</translation>
    </message>
    <message>
        <source>Corrections of days closed before</source>
        <translation>تصحيحات لأيام أُقفلت من قبل</translation>
    </message>
    <message>
        <source>Day Close</source>
        <translation>إقفال اليوم</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>عرض</translation>
    </message>
    <message>
        <source>Close the day</source>
        <translation>إقفال اليوم</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>طباعة</translation>
    </message>
    <message>
        <source>The day&apos;s figures</source>
        <translation>أرقام اليوم</translation>
    </message>
    <message>
        <source>Days closed</source>
        <translation>الأيام المقفلة</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>اليوم</translation>
    </message>
    <message>
        <source>Subtotal</source>
        <translation>المجموع الفرعي</translation>
    </message>
    <message>
        <source>Grand total</source>
        <translation>المجموع الكلي</translation>
    </message>
    <message>
        <source>Invoices of the day</source>
        <translation>فواتير اليوم</translation>
    </message>
    <message>
        <source>Closed: Z %1, %2 by %3</source>
        <translation>مقفل: Z %1، %2 بواسطة %3</translation>
    </message>
    <message>
        <source>nobody logged in</source>
        <translation>لا أحد مسجل الدخول</translation>
    </message>
    <message>
        <source>Not closed: the day has not come yet</source>
        <translation>غير مقفل: لم يأتِ اليوم بعد</translation>
    </message>
    <message>
        <source>Not closed yet</source>
        <translation>لم يُقفل بعد</translation>
    </message>
    <message>
        <source>Close the day %1? Its figures are stored under the next Z number and can be printed again, but never changed.</source>
        <translation>إقفال يوم %1؟ تُحفظ أرقامه تحت رقم Z التالي ويمكن طباعتها مجددًا، لكن لا يمكن تغييرها أبدًا.</translation>
    </message>
    <message>
        <source>The day is closed: Z %1.</source>
        <translation>أُقفل اليوم: Z %1.</translation>
    </message>
    <message>
        <source>This day was closed already (Z %1).</source>
        <translation>أُقفل هذا اليوم من قبل (Z %1).</translation>
    </message>
    <message>
        <source>A day can be closed only once it has come.</source>
        <translation>لا يُقفل اليوم إلا بعد أن يأتي.</translation>
    </message>
</context>
<context>
    <name>halvern::DesignationsScreen</name>
    <message>
        <source>DESIGNATIONS</source>
        <translation>الوظائف</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>تعديل</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>الرمز</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Please Enter Designation Name!!</source>
        <translation>الرجاء إدخال اسم الوظيفة!!</translation>
    </message>
    <message>
        <source>New Designation has been Added Successfully!!!</source>
        <translation>تمت إضافة الوظيفة الجديدة بنجاح!!!</translation>
    </message>
    <message>
        <source>Please Enter Designation !!</source>
        <translation>الرجاء إدخال الوظيفة !!</translation>
    </message>
    <message>
        <source>Selected Designation has been Updated Successfully!!!</source>
        <translation>تم تعديل الوظيفة المختارة بنجاح!!!</translation>
    </message>
    <message>
        <source>You cannot delete Super Administrator!!!</source>
        <translation>لا يمكنك حذف المدير العام!!!</translation>
    </message>
    <message>
        <source>Are you sure you want to delete Designation ...</source>
        <translation>هل أنت متأكد من حذف الوظيفة ...</translation>
    </message>
    <message>
        <source>Are you sure ?</source>
        <translation>هل أنت متأكد؟</translation>
    </message>
</context>
<context>
    <name>halvern::DiseasesScreen</name>
    <message>
        <source>Diseases</source>
        <translation>الأمراض</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>تعديل</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>طباعة</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>الفئة</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>الرمز</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Please select Disease Category!!</source>
        <translation>الرجاء اختيار فئة المرض!!</translation>
    </message>
    <message>
        <source>The category &quot;%1&quot; no longer exists. Please choose another Category.</source>
        <translation>لم تعد الفئة &quot;%1&quot; موجودة. الرجاء اختيار فئة أخرى.</translation>
    </message>
    <message>
        <source>Please Enter Disease Name!!</source>
        <translation>الرجاء إدخال اسم المرض!!</translation>
    </message>
    <message>
        <source>The Code must be a number (for example 12 or 12.5), or 0 for no code.</source>
        <translation>يجب أن يكون الرمز رقمًا (مثل 12 أو 12.5)، أو 0 بلا رمز.</translation>
    </message>
    <message>
        <source>New Disease has been Added Successfully!!!</source>
        <translation>تمت إضافة المرض الجديد بنجاح!!!</translation>
    </message>
    <message>
        <source>Selected Disease has been Updated Successfully!!!</source>
        <translation>تم تعديل المرض المختار بنجاح!!!</translation>
    </message>
    <message>
        <source>Are you sure you want to delete Disease ...</source>
        <translation>هل أنت متأكد من حذف المرض ...</translation>
    </message>
    <message>
        <source>Are you sure ?</source>
        <translation>هل أنت متأكد؟</translation>
    </message>
    <message>
        <source>Selected Disease has been Deleted Successfully!!!</source>
        <translation>تم حذف المرض المختار بنجاح!!!</translation>
    </message>
    <message>
        <source>ROOT LEVEL</source>
        <translation>المستوى الأعلى</translation>
    </message>
    <message>
        <source>DISEASES</source>
        <translation>الأمراض</translation>
    </message>
</context>
<context>
    <name>halvern::EmployeesScreen</name>
    <message>
        <source>Doctors &amp; Staff</source>
        <translation>الأطباء والموظفون</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>إضافة</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>تعديل</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>طباعة</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>اللقب</translation>
    </message>
    <message>
        <source>First Name</source>
        <translation>الاسم الأول</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>اسم العائلة</translation>
    </message>
    <message>
        <source>Designation</source>
        <translation>الوظيفة</translation>
    </message>
    <message>
        <source>Speciality</source>
        <translation>التخصص</translation>
    </message>
    <message>
        <source>Degree</source>
        <translation>المؤهل</translation>
    </message>
    <message>
        <source>EMPLOYEES</source>
        <translation>الموظفون</translation>
    </message>
    <message>
        <source>Please select employee Title!!!</source>
        <translation>الرجاء اختيار لقب الموظف!!!</translation>
    </message>
    <message>
        <source>Please enter employee first name</source>
        <translation>الرجاء إدخال الاسم الأول للموظف</translation>
    </message>
    <message>
        <source>Please enter employee last name</source>
        <translation>الرجاء إدخال اسم عائلة الموظف</translation>
    </message>
    <message>
        <source>Please select employee designation</source>
        <translation>الرجاء اختيار وظيفة الموظف</translation>
    </message>
    <message>
        <source>Please select the Speciality</source>
        <translation>الرجاء اختيار التخصص</translation>
    </message>
    <message>
        <source>The Speciality is allowed only for Doctors</source>
        <translation>التخصص متاح للأطباء فقط</translation>
    </message>
    <message>
        <source>Please Enter Degree</source>
        <translation>الرجاء إدخال المؤهل</translation>
    </message>
    <message>
        <source>Please Create Treatment for This Speciality</source>
        <translation>الرجاء إنشاء علاج لهذا التخصص</translation>
    </message>
    <message>
        <source>New Employee has been added Successfully!!!</source>
        <translation>تمت إضافة الموظف الجديد بنجاح!!!</translation>
    </message>
    <message>
        <source>Selected Employee information has been Updated Successfully!!!</source>
        <translation>تم تعديل بيانات الموظف المختار بنجاح!!!</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>اختر</translation>
    </message>
    <message>
        <source>None</source>
        <translation>لا شيء</translation>
    </message>
</context>
<context>
    <name>halvern::ExpenseCategoriesScreen</name>
    <message>
        <source>Expense Category</source>
        <translation>فئة المصروف</translation>
    </message>
    <message>
        <source>Choose the category above</source>
        <translation>اختر الفئة أعلاه</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>تعديل</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>طباعة</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>الفئة</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Please select the Expense Category</source>
        <translation>الرجاء اختيار فئة المصروف</translation>
    </message>
    <message>
        <source>Please type the Expense Name</source>
        <translation>الرجاء كتابة اسم المصروف</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be placed under itself or under one of its own sub-categories. Please choose another Category.</source>
        <translation>لا يمكن وضع &quot;%1&quot; تحت نفسها أو تحت إحدى فئاتها الفرعية. الرجاء اختيار فئة أخرى.</translation>
    </message>
    <message>
        <source>EXPENSES CATEGORY</source>
        <translation>فئات المصروفات</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>إضافة</translation>
    </message>
</context>
<context>
    <name>halvern::ExpensesScreen</name>
    <message>
        <source>All</source>
        <translation>الكل</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>اختر</translation>
    </message>
    <message>
        <source>Expenses</source>
        <translation>المصروفات</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>تعديل</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>طباعة</translation>
    </message>
    <message>
        <source>Choose the category</source>
        <translation>اختر الفئة</translation>
    </message>
    <message>
        <source>Paid</source>
        <translation>المدفوع</translation>
    </message>
    <message>
        <source>Unpaid</source>
        <translation>غير مدفوع</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>الفئة</translation>
    </message>
    <message>
        <source>Units</source>
        <translation>الوحدات</translation>
    </message>
    <message>
        <source>Unit Price</source>
        <translation>سعر الوحدة</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>المجموع</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>الوصف</translation>
    </message>
    <message>
        <source>Supplier</source>
        <translation>المورد</translation>
    </message>
    <message>
        <source>Payment Mode</source>
        <translation>طريقة الدفع</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>التاريخ</translation>
    </message>
    <message>
        <source>Made by</source>
        <translation>بواسطة</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>الحالة</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Date from</source>
        <translation>من تاريخ</translation>
    </message>
    <message>
        <source>Date to</source>
        <translation>إلى تاريخ</translation>
    </message>
    <message>
        <source>Search by Description or Supplier</source>
        <translation>ابحث بالوصف أو المورد</translation>
    </message>
    <message>
        <source>%1 %2 %3 is not a date of the calendar. Please correct the Date %4.</source>
        <translation>%1 %2 %3 ليس تاريخًا صحيحًا. الرجاء تصحيح تاريخ %4.</translation>
    </message>
    <message>
        <source>There is no %1 &quot;%2&quot;. Please choose one from the list.</source>
        <translation>لا يوجد %1 باسم &quot;%2&quot;. الرجاء الاختيار من القائمة.</translation>
    </message>
    <message>
        <source>from</source>
        <translation>البداية</translation>
    </message>
    <message>
        <source>to</source>
        <translation>النهاية</translation>
    </message>
    <message>
        <source>category</source>
        <translation>فئة</translation>
    </message>
    <message>
        <source>payment mode</source>
        <translation>طريقة دفع</translation>
    </message>
    <message>
        <source>employee</source>
        <translation>موظف</translation>
    </message>
    <message>
        <source>There is no status &quot;%1&quot;. Please choose Paid or Unpaid.</source>
        <translation>لا توجد حالة &quot;%1&quot;. الرجاء اختيار مدفوع أو غير مدفوع.</translation>
    </message>
    <message>
        <source>No Search Results Found</source>
        <translation>لا توجد نتائج بحث</translation>
    </message>
    <message>
        <source>This expense no longer exists; another workstation may have deleted it.</source>
        <translation>لم يعد هذا المصروف موجودًا؛ ربما حذفته محطة عمل أخرى.</translation>
    </message>
    <message>
        <source>New Expense has been added successfully!!!</source>
        <translation>أُضيف المصروف الجديد بنجاح!!!</translation>
    </message>
    <message>
        <source>Expense has been modified successfully!!!</source>
        <translation>عُدّل المصروف بنجاح!!!</translation>
    </message>
    <message>
        <source>Please select the Expense record that you wish to delete !!</source>
        <translation>الرجاء اختيار سجل المصروف الذي تريد حذفه !!</translation>
    </message>
    <message>
        <source>Are you sure you want to delete Expense!!!</source>
        <translation>هل أنت متأكد من حذف المصروف!!!</translation>
    </message>
    <message>
        <source>Are you sure ?</source>
        <translation>هل أنت متأكد؟</translation>
    </message>
    <message>
        <source>Selected Expense has been deleted Successfully !!!</source>
        <translation>حُذف المصروف المختار بنجاح !!!</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>إضافة</translation>
    </message>
</context>
<context>
    <name>halvern::FolderPickerDialog</name>
    <message>
        <source>Select Path ...</source>
        <translation>اختر المسار ...</translation>
    </message>
    <message>
        <source>Current Selected Path ...</source>
        <translation>المسار المختار حاليًا ...</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;موافق</translation>
    </message>
    <message>
        <source>Drive Can not be Accessed ...</source>
        <translation>لا يمكن الوصول إلى المحرك ...</translation>
    </message>
    <message>
        <source>Drive not Accessed ...</source>
        <translation>تعذر الوصول إلى المحرك ...</translation>
    </message>
</context>
<context>
    <name>halvern::InsuranceCompaniesScreen</name>
    <message>
        <source>Insurance Companies</source>
        <translation>شركات التأمين</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>إضافة</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>تعديل</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>طباعة</translation>
    </message>
    <message>
        <source>Company Name</source>
        <translation>اسم الشركة</translation>
    </message>
    <message>
        <source>Phone #</source>
        <translation>رقم الهاتف</translation>
    </message>
    <message>
        <source>Fax #</source>
        <translation>رقم الفاكس</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>العنوان</translation>
    </message>
    <message>
        <source>City</source>
        <translation>المدينة</translation>
    </message>
    <message>
        <source>Zip/Postal Code</source>
        <translation>الرمز البريدي</translation>
    </message>
    <message>
        <source>State/Province</source>
        <translation>الولاية/المقاطعة</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>الدولة</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>البريد الإلكتروني</translation>
    </message>
    <message>
        <source> Contact Name</source>
        <translation> اسم جهة الاتصال</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Mobile #</source>
        <translation>رقم الجوال</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>ملاحظات</translation>
    </message>
    <message>
        <source>INSURANCE COMPANIES</source>
        <translation>شركات التأمين</translation>
    </message>
    <message>
        <source>Please Enter Insurance Company Name!!!</source>
        <translation>الرجاء إدخال اسم شركة التأمين!!!</translation>
    </message>
    <message>
        <source>New Insurance Company details has been added Successfully!!!</source>
        <translation>تمت إضافة بيانات شركة التأمين الجديدة بنجاح!!!</translation>
    </message>
    <message>
        <source>Please Enter Insurance Name!!!</source>
        <translation>الرجاء إدخال اسم التأمين!!!</translation>
    </message>
    <message>
        <source>Selected Insurance Company has been Updated Successfully!!!</source>
        <translation>تم تعديل شركة التأمين المختارة بنجاح!!!</translation>
    </message>
</context>
<context>
    <name>halvern::InsurancePricesScreen</name>
    <message>
        <source>--Select--</source>
        <translation>--اختر--</translation>
    </message>
    <message>
        <source>--All--</source>
        <translation>--الكل--</translation>
    </message>
    <message>
        <source>Insurance Price</source>
        <translation>سعر التأمين</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>إضافة</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>تعديل</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Speciality</source>
        <translation>التخصص</translation>
    </message>
    <message>
        <source>Treatment</source>
        <translation>العلاج</translation>
    </message>
    <message>
        <source>Insurance</source>
        <translation>التأمين</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>السعر</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>طباعة</translation>
    </message>
    <message>
        <source>Insurance Company</source>
        <translation>شركة التأمين</translation>
    </message>
    <message>
        <source>The Price is too large; enter a smaller amount</source>
        <translation>السعر كبير جدًا؛ أدخل مبلغًا أصغر</translation>
    </message>
    <message>
        <source>Select Treatment</source>
        <translation>اختر العلاج</translation>
    </message>
    <message>
        <source>Select Insurance Company</source>
        <translation>اختر شركة التأمين</translation>
    </message>
    <message>
        <source>Select the Speciality</source>
        <translation>اختر التخصص</translation>
    </message>
    <message>
        <source>Select the Treatment</source>
        <translation>اختر العلاج</translation>
    </message>
    <message>
        <source>Select then Insurance Company</source>
        <translation>اختر شركة التأمين</translation>
    </message>
    <message>
        <source>Same Details already exists; Edit for Modifications</source>
        <translation>البيانات نفسها موجودة مسبقًا؛ استخدم التعديل لتغييرها</translation>
    </message>
    <message>
        <source>Insurance Price has been saved</source>
        <translation>تم حفظ سعر التأمين</translation>
    </message>
    <message>
        <source>Insurance Price has been Updated</source>
        <translation>تم تعديل سعر التأمين</translation>
    </message>
    <message>
        <source>Are you Sure you want to delete Insurance Price...?</source>
        <translation>هل أنت متأكد من حذف سعر التأمين...؟</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>تأكيد</translation>
    </message>
    <message>
        <source>Insurance Price has been Deleted</source>
        <translation>تم حذف سعر التأمين</translation>
    </message>
    <message>
        <source>INSURANCE PRICES</source>
        <translation>أسعار التأمين</translation>
    </message>
</context>
<context>
    <name>halvern::InvoicesScreen</name>
    <message>
        <source>Select</source>
        <translation>اختر</translation>
    </message>
    <message>
        <source>All</source>
        <translation>الكل</translation>
    </message>
    <message>
        <source>Invoices</source>
        <translation>الفواتير</translation>
    </message>
    <message>
        <source>INVOICES</source>
        <translation>الفواتير</translation>
    </message>
    <message>
        <source>Firstname</source>
        <translation>الاسم الأول</translation>
    </message>
    <message>
        <source>Lastname</source>
        <translation>اسم العائلة</translation>
    </message>
    <message>
        <source>Mobile #</source>
        <translation>رقم الجوال</translation>
    </message>
    <message>
        <source>File#</source>
        <translation>رقم الملف</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>تعديل</translation>
    </message>
    <message>
        <source>Print Invoice</source>
        <translation>طباعة الفاتورة</translation>
    </message>
    <message>
        <source>Patient Name</source>
        <translation>اسم المريض</translation>
    </message>
    <message>
        <source>Doctor</source>
        <translation>الطبيب</translation>
    </message>
    <message>
        <source>Insurance </source>
        <translation>التأمين </translation>
    </message>
    <message>
        <source>Insurance #</source>
        <translation>رقم التأمين</translation>
    </message>
    <message>
        <source>Treatments</source>
        <translation>العلاجات</translation>
    </message>
    <message>
        <source> Payment </source>
        <translation> الدفع </translation>
    </message>
    <message>
        <source>Fees</source>
        <translation>الرسوم</translation>
    </message>
    <message>
        <source>Discount %</source>
        <translation>الخصم %</translation>
    </message>
    <message>
        <source>Net Fees</source>
        <translation>صافي الرسوم</translation>
    </message>
    <message>
        <source>Paid</source>
        <translation>المدفوع</translation>
    </message>
    <message>
        <source>Balance</source>
        <translation>المتبقي</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>التاريخ</translation>
    </message>
    <message>
        <source>Payment Mode</source>
        <translation>طريقة الدفع</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>الحالة</translation>
    </message>
    <message>
        <source>Made by</source>
        <translation>بواسطة</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>ملاحظات</translation>
    </message>
    <message>
        <source>File #</source>
        <translation>رقم الملف</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>طباعة</translation>
    </message>
    <message>
        <source>Print Balance</source>
        <translation>طباعة المتبقي</translation>
    </message>
    <message>
        <source> Search </source>
        <translation> بحث </translation>
    </message>
    <message>
        <source>Insurances</source>
        <translation>شركات التأمين</translation>
    </message>
    <message>
        <source>Date from</source>
        <translation>من تاريخ</translation>
    </message>
    <message>
        <source>Date to</source>
        <translation>إلى تاريخ</translation>
    </message>
    <message>
        <source>Thank You!</source>
        <translation>شكرًا لك!</translation>
    </message>
    <message>
        <source>Please Create Treatment for this Doctor</source>
        <translation>الرجاء إنشاء علاج لهذا الطبيب</translation>
    </message>
    <message>
        <source>An invoice holds at most nine treatments; deselect one to choose another.</source>
        <translation>تتسع الفاتورة لتسعة علاجات على الأكثر؛ ألغِ اختيار أحدها لتختار غيره.</translation>
    </message>
    <message>
        <source>No Treatments were selected</source>
        <translation>لم يُختر أي علاج</translation>
    </message>
    <message>
        <source>Selected Treatments</source>
        <translation>العلاجات المختارة</translation>
    </message>
    <message>
        <source>Please check the balance</source>
        <translation>الرجاء التحقق من المتبقي</translation>
    </message>
    <message>
        <source>Please select Patient!</source>
        <translation>الرجاء اختيار المريض!</translation>
    </message>
    <message>
        <source>Please Select Doctor!</source>
        <translation>الرجاء اختيار الطبيب!</translation>
    </message>
    <message>
        <source>Please enter Fees!</source>
        <translation>الرجاء إدخال الرسوم!</translation>
    </message>
    <message>
        <source>Please enter fees!</source>
        <translation>الرجاء إدخال الرسوم!</translation>
    </message>
    <message>
        <source>Press check the balance</source>
        <translation>اضغط للتحقق من المتبقي</translation>
    </message>
    <message>
        <source>Please Click on Net Fees!</source>
        <translation>الرجاء النقر على صافي الرسوم!</translation>
    </message>
    <message>
        <source>Please enter Paid amount or enter value 0 </source>
        <translation>الرجاء إدخال المبلغ المدفوع أو إدخال القيمة 0 </translation>
    </message>
    <message>
        <source>Please enter Paid Amount or enter value 0 </source>
        <translation>الرجاء إدخال المبلغ المدفوع أو إدخال القيمة 0 </translation>
    </message>
    <message>
        <source>Please select Payment Mode!</source>
        <translation>الرجاء اختيار طريقة الدفع!</translation>
    </message>
    <message>
        <source>Please check the balance!</source>
        <translation>الرجاء التحقق من المتبقي!</translation>
    </message>
    <message>
        <source>Please select made by!</source>
        <translation>الرجاء اختيار منفذ الفاتورة!</translation>
    </message>
    <message>
        <source>The amount is too large; enter a smaller one.</source>
        <translation>المبلغ كبير جدًا؛ أدخل مبلغًا أصغر.</translation>
    </message>
    <message>
        <source>New Invoice has been generated successfully!!!</source>
        <translation>أُنشئت الفاتورة الجديدة بنجاح!!!</translation>
    </message>
    <message>
        <source>Invoice has been Updated Successfully!!!</source>
        <translation>عُدّلت الفاتورة بنجاح!!!</translation>
    </message>
    <message>
        <source>No search results found</source>
        <translation>لا توجد نتائج بحث</translation>
    </message>
    <message>
        <source>Select the Invoice to View</source>
        <translation>اختر الفاتورة لعرضها</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>إضافة</translation>
    </message>
</context>
<context>
    <name>halvern::LoginDialog</name>
    <message>
        <source>Login</source>
        <translation>الدخول</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>اسم المستخدم</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>كلمة المرور</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Invalid User name or Password;Try again</source>
        <translation>اسم المستخدم أو كلمة المرور غير صحيحة؛ حاول مرة أخرى</translation>
    </message>
    <message>
        <source>This account is locked after %1 failed logins. Try again at %2.</source>
        <translation>هذا الحساب مقفل بعد %1 محاولات دخول فاشلة. حاول مرة أخرى في %2.</translation>
    </message>
</context>
<context>
    <name>halvern::MainWindow</name>
    <message>
        <source>Halvern Software</source>
        <translation>برنامج هالفيرن</translation>
    </message>
    <message>
        <source>The clinic database is not open.</source>
        <translation>قاعدة بيانات العيادة غير مفتوحة.</translation>
    </message>
    <message>
        <source>Halvern Software - %1</source>
        <translation>برنامج هالفيرن - %1</translation>
    </message>
    <message>
        <source>Do you want to BACKUP you database now???</source>
        <translation>هل تريد أخذ نسخة احتياطية من قاعدة البيانات الآن؟؟؟</translation>
    </message>
    <message>
        <source>Do you want to exit the program?</source>
        <translation>هل تريد الخروج من البرنامج؟</translation>
    </message>
</context>
<context>
    <name>halvern::MedicalRecordsScreen</name>
    <message>
        <source>No</source>
        <translation>م</translation>
    </message>
    <message>
        <source>Patient Name</source>
        <translation>اسم المريض</translation>
    </message>
    <message>
        <source>Mobile#</source>
        <translation>رقم الجوال</translation>
    </message>
    <message>
        <source>File#</source>
        <translation>رقم الملف</translation>
    </message>
    <message>
        <source>Patient Medical Records</source>
        <translation>السجلات الطبية للمرضى</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>تعديل</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>طباعة</translation>
    </message>
    <message>
        <source>Doctor</source>
        <translation>الطبيب</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>التاريخ</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>الوقت</translation>
    </message>
    <message>
        <source>Complaints</source>
        <translation>الشكوى</translation>
    </message>
    <message>
        <source>Tests Conducted</source>
        <translation>الفحوص المجراة</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>النتائج</translation>
    </message>
    <message>
        <source>Treatments</source>
        <translation>العلاجات</translation>
    </message>
    <message>
        <source>Prescription</source>
        <translation>الوصفة</translation>
    </message>
    <message>
        <source>Diagnosis</source>
        <translation>التشخيص</translation>
    </message>
    <message>
        <source>(Max 255 Characters)</source>
        <translation>(255 حرفًا كحد أقصى)</translation>
    </message>
    <message>
        <source>Show All Disease Classification ICD-9-CM</source>
        <translation>عرض تصنيف الأمراض ICD-9-CM كاملًا</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>نسخ</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>الأعلى</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Medical Records</source>
        <translation>السجلات الطبية</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>اختر</translation>
    </message>
    <message>
        <source>Select the Patient Name</source>
        <translation>اختر اسم المريض</translation>
    </message>
    <message>
        <source>Select the Doctor</source>
        <translation>اختر الطبيب</translation>
    </message>
    <message>
        <source>PATIENT MEDICAL RECORD</source>
        <translation>السجل الطبي للمريض</translation>
    </message>
    <message>
        <source>Search not found</source>
        <translation>لم يُعثر على نتيجة</translation>
    </message>
    <message>
        <source>The selected text has %1 characters; the Diagnosis holds at most 255, so only its first 255 characters were copied.</source>
        <translation>يحوي النص المختار %1 حرفًا؛ والتشخيص يتسع لـ 255 حرفًا على الأكثر، فنُسخت أول 255 حرفًا منه فقط.</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>إضافة</translation>
    </message>
</context>
<context>
    <name>halvern::OptionalDateEdit</name>
    <message>
        <source>no date</source>
        <translation>بلا تاريخ</translation>
    </message>
</context>
<context>
    <name>halvern::PatientBox</name>
    <message>
        <source>Searching…</source>
        <translation>جارٍ البحث…</translation>
    </message>
    <message>
        <source>Only the first %1 patients are shown: keep typing to narrow the list.</source>
        <translation>تُعرض أول %1 من المرضى فقط: تابع الكتابة لتضييق القائمة.</translation>
    </message>
</context>
<context>
    <name>halvern::PatientFileScreen</name>
    <message>
        <source>Patient File</source>
        <translation>ملف المريض</translation>
    </message>
    <message>
        <source>Photo Upload</source>
        <translation>رفع صورة</translation>
    </message>
    <message>
        <source>Patient Photo</source>
        <translation>صورة المريض</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>إضافة</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>تعديل</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>البريد الإلكتروني</translation>
    </message>
    <message>
        <source>First Name</source>
        <translation>الاسم الأول</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>اسم العائلة</translation>
    </message>
    <message>
        <source>File #</source>
        <translation>رقم الملف</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>اللقب</translation>
    </message>
    <message>
        <source>Sex</source>
        <translation>الجنس</translation>
    </message>
    <message>
        <source>Date of Birth</source>
        <translation>تاريخ الميلاد</translation>
    </message>
    <message>
        <source>Doctor</source>
        <translation>الطبيب</translation>
    </message>
    <message>
        <source>Insurance Company</source>
        <translation>شركة التأمين</translation>
    </message>
    <message>
        <source>Insurance #</source>
        <translation>رقم التأمين</translation>
    </message>
    <message>
        <source>Mobile #</source>
        <translation>رقم الجوال</translation>
    </message>
    <message>
        <source>Phone #</source>
        <translation>رقم الهاتف</translation>
    </message>
    <message>
        <source>Fax #</source>
        <translation>رقم الفاكس</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>الدولة</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>العنوان</translation>
    </message>
    <message>
        <source>City</source>
        <translation>المدينة</translation>
    </message>
    <message>
        <source>State/Province</source>
        <translation>الولاية/المقاطعة</translation>
    </message>
    <message>
        <source>Zip/Postal Code </source>
        <translation>الرمز البريدي </translation>
    </message>
    <message>
        <source>Medication Using</source>
        <translation>الأدوية المستخدمة</translation>
    </message>
    <message>
        <source>Employer</source>
        <translation>جهة العمل</translation>
    </message>
    <message>
        <source>Employer Name</source>
        <translation>اسم جهة العمل</translation>
    </message>
    <message>
        <source>Occupation</source>
        <translation>المهنة</translation>
    </message>
    <message>
        <source>Zip/Postal Code</source>
        <translation>الرمز البريدي</translation>
    </message>
    <message>
        <source>Disease</source>
        <translation>المرض</translation>
    </message>
    <message>
        <source>Note  &lt;span style=&quot;color:#d00000;font-weight:bold&quot;&gt;*&lt;/span&gt; Necessary Field</source>
        <translation>ملاحظة  &lt;span style=&quot;color:#d00000;font-weight:bold&quot;&gt;*&lt;/span&gt; حقل إلزامي</translation>
    </message>
    <message>
        <source>name, mobile or file number</source>
        <translation>الاسم أو الجوال أو رقم الملف</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Print List</source>
        <translation>طباعة القائمة</translation>
    </message>
    <message>
        <source>Print Patient</source>
        <translation>طباعة المريض</translation>
    </message>
    <message>
        <source>Firstname</source>
        <translation>الاسم الأول</translation>
    </message>
    <message>
        <source>Lastname</source>
        <translation>اسم العائلة</translation>
    </message>
    <message>
        <source>PATIENTS</source>
        <translation>المرضى</translation>
    </message>
    <message>
        <source>Insurance</source>
        <translation>التأمين</translation>
    </message>
    <message>
        <source>Patient</source>
        <translation>المريض</translation>
    </message>
    <message>
        <source>File Number Cannot be blank</source>
        <translation>لا يمكن أن يكون رقم الملف فارغًا</translation>
    </message>
    <message>
        <source>Please enter Patient First Name</source>
        <translation>الرجاء إدخال الاسم الأول للمريض</translation>
    </message>
    <message>
        <source>Please enter Patient Last Name</source>
        <translation>الرجاء إدخال اسم عائلة المريض</translation>
    </message>
    <message>
        <source>Please Select Sex</source>
        <translation>الرجاء اختيار الجنس</translation>
    </message>
    <message>
        <source>Please Select Title</source>
        <translation>الرجاء اختيار اللقب</translation>
    </message>
    <message>
        <source>Please select the Doctor!!!</source>
        <translation>الرجاء اختيار الطبيب!!!</translation>
    </message>
    <message>
        <source>Please enter Patient Mobile No.</source>
        <translation>الرجاء إدخال رقم جوال المريض.</translation>
    </message>
    <message>
        <source>Date of Birth cannot be in the future</source>
        <translation>لا يمكن أن يكون تاريخ الميلاد في المستقبل</translation>
    </message>
    <message>
        <source>Duplication In Insurance Number</source>
        <translation>رقم التأمين مكرر</translation>
    </message>
    <message>
        <source>A patient with these details already exists (File # %1). Save anyway?</source>
        <translation>يوجد مريض بهذه البيانات مسبقًا (رقم الملف %1). هل تحفظ رغم ذلك؟</translation>
    </message>
    <message>
        <source>New Patient information has been added successfully!!!</source>
        <translation>تمت إضافة بيانات المريض الجديد بنجاح!!!</translation>
    </message>
    <message>
        <source>Selected Patient information has been Updated Successfully!!!</source>
        <translation>تم تعديل بيانات المريض المختار بنجاح!!!</translation>
    </message>
    <message>
        <source>Picture Cannot be found</source>
        <translation>تعذر العثور على الصورة</translation>
    </message>
    <message>
        <source>Image not found at location</source>
        <translation>الصورة غير موجودة في موقعها</translation>
    </message>
    <message>
        <source>Select a image file!!!</source>
        <translation>اختر ملف صورة!!!</translation>
    </message>
    <message>
        <source> Email Address Blank </source>
        <translation> عنوان البريد الإلكتروني فارغ </translation>
    </message>
    <message>
        <source>Email address is not in the correct format</source>
        <translation>عنوان البريد الإلكتروني بصيغة غير صحيحة</translation>
    </message>
    <message>
        <source>No Results found</source>
        <translation>لم يُعثر على نتائج</translation>
    </message>
    <message>
        <source>Select the Patient to View</source>
        <translation>اختر المريض لعرضه</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>استيراد...</translation>
    </message>
    <message>
        <source>Unlisted (%1)</source>
        <translation>غير مدرج (%1)</translation>
    </message>
    <message>
        <source>This patient was changed at another workstation since you opened it. Show the new details?</source>
        <translation>تغيّرت بيانات هذا المريض في محطة عمل أخرى منذ أن فتحته. هل تريد عرض البيانات الجديدة؟</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>اختر</translation>
    </message>
    <message>
        <source>All</source>
        <translation>الكل</translation>
    </message>
    <message>
        <source>None</source>
        <translation>لا شيء</translation>
    </message>
    <message>
        <source>This File No Already Exists Please Enter Different File No</source>
        <translation>رقم الملف هذا موجود مسبقًا، الرجاء إدخال رقم ملف آخر</translation>
    </message>
    <message>
        <source>Picture Format (*.jpg *.jpeg *.gif *.png *.JPG *.JPEG *.GIF *.PNG);;Jpeg (*.jpg *.jpeg *.JPG *.JPEG);;Gif (*.gif *.GIF);;Png (*.png *.PNG)</source>
        <translation>صيغ الصور (*.jpg *.jpeg *.gif *.png *.JPG *.JPEG *.GIF *.PNG);;Jpeg (*.jpg *.jpeg *.JPG *.JPEG);;Gif (*.gif *.GIF);;Png (*.png *.PNG)</translation>
    </message>
    <message>
        <source>Recall in…</source>
        <translation>استدعاء بعد…</translation>
    </message>
    <message>
        <source>The patient no longer exists; another workstation may have removed the file.</source>
        <translation>لم يعد المريض موجودًا؛ ربما أزالت محطة عمل أخرى ملفه.</translation>
    </message>
    <message>
        <source>Who Opened</source>
        <translation>من فتح الملف</translation>
    </message>
    <message>
        <source>Who opened this patient&apos;s file, from the audit trail</source>
        <translation>من فتح ملف هذا المريض، من سجل التدقيق</translation>
    </message>
</context>
<context>
    <name>halvern::PatientImportFlow</name>
    <message>
        <source>Import Patients</source>
        <translation>استيراد المرضى</translation>
    </message>
    <message>
        <source>Spreadsheets (*.csv *.xlsx *.txt);;CSV file (*.csv *.txt);;Excel workbook (*.xlsx)</source>
        <translation>جداول البيانات (*.csv *.xlsx *.txt);;ملف CSV ‏(*.csv *.txt);;مصنف Excel ‏(*.xlsx)</translation>
    </message>
    <message>
        <source>Save Refused Rows</source>
        <translation>حفظ الصفوف المرفوضة</translation>
    </message>
    <message>
        <source>CSV file (*.csv)</source>
        <translation>ملف CSV ‏(*.csv)</translation>
    </message>
    <message>
        <source>Checking the rows of %1 ...</source>
        <translation>جارٍ فحص صفوف %1 ...</translation>
    </message>
    <message>
        <source>Importing patients ...</source>
        <translation>جارٍ استيراد المرضى ...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>The clinic database cannot be opened for the import.</source>
        <translation>تعذر فتح قاعدة بيانات العيادة للاستيراد.</translation>
    </message>
    <message numerus="yes">
        <source>%n row(s) can be imported.</source>
        <translation>
            <numerusform>يمكن استيراد %n صف.</numerusform>
            <numerusform>يمكن استيراد %n صف.</numerusform>
            <numerusform>يمكن استيراد %n صف.</numerusform>
            <numerusform>يمكن استيراد %n صف.</numerusform>
            <numerusform>يمكن استيراد %n صف.</numerusform>
            <numerusform>يمكن استيراد %n صف.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n row(s) are refused:</source>
        <translation>
            <numerusform>رُفض %n صف:</numerusform>
            <numerusform>رُفض %n صف:</numerusform>
            <numerusform>رُفض %n صف:</numerusform>
            <numerusform>رُفض %n صف:</numerusform>
            <numerusform>رُفض %n صف:</numerusform>
            <numerusform>رُفض %n صف:</numerusform>
        </translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation>السطر %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>... and %n more.</source>
        <translation>
            <numerusform>... و%n غيرها.</numerusform>
            <numerusform>... و%n غيرها.</numerusform>
            <numerusform>... و%n غيرها.</numerusform>
            <numerusform>... و%n غيرها.</numerusform>
            <numerusform>... و%n غيرها.</numerusform>
            <numerusform>... و%n غيرها.</numerusform>
        </translation>
    </message>
    <message>
        <source>Save the refused rows with their reasons as a CSV file?</source>
        <translation>هل تحفظ الصفوف المرفوضة مع أسبابها في ملف CSV؟</translation>
    </message>
    <message>
        <source>No row of %1 can be imported.</source>
        <translation>لا يمكن استيراد أي صف من %1.</translation>
    </message>
    <message numerus="yes">
        <source>Import %n patient(s) from %1?</source>
        <translation>
            <numerusform>هل تستورد %n مريض من %1؟</numerusform>
            <numerusform>هل تستورد %n مريض من %1؟</numerusform>
            <numerusform>هل تستورد %n مريض من %1؟</numerusform>
            <numerusform>هل تستورد %n مريض من %1؟</numerusform>
            <numerusform>هل تستورد %n مريض من %1؟</numerusform>
            <numerusform>هل تستورد %n مريض من %1؟</numerusform>
        </translation>
    </message>
    <message>
        <source>The import was stopped; no patient was written.</source>
        <translation>توقف الاستيراد؛ لم يُكتب أي مريض.</translation>
    </message>
    <message numerus="yes">
        <source>%n patient(s) imported.</source>
        <translation>
            <numerusform>تم استيراد %n مريض.</numerusform>
            <numerusform>تم استيراد %n مريض.</numerusform>
            <numerusform>تم استيراد %n مريض.</numerusform>
            <numerusform>تم استيراد %n مريض.</numerusform>
            <numerusform>تم استيراد %n مريض.</numerusform>
            <numerusform>تم استيراد %n مريض.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>halvern::PatientPhotos</name>
    <message>
        <source>The chosen picture is too large (more than %1 megapixels).</source>
        <translation>الصورة المختارة كبيرة جدًا (أكثر من %1 ميغابكسل).</translation>
    </message>
    <message>
        <source>The chosen file is not a picture that can be read.</source>
        <translation>الملف المختار ليس صورة يمكن قراءتها.</translation>
    </message>
</context>
<context>
    <name>halvern::PhotoEntryScreen</name>
    <message>
        <source>Photos</source>
        <translation>الصور</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>مفتوح</translation>
    </message>
    <message>
        <source>Firstname</source>
        <translation>الاسم الأول</translation>
    </message>
    <message>
        <source>Lastname</source>
        <translation>اسم العائلة</translation>
    </message>
    <message>
        <source>Mobile </source>
        <translation>الجوال </translation>
    </message>
    <message>
        <source>File#</source>
        <translation>رقم الملف</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>تحميل</translation>
    </message>
    <message>
        <source>View Photo</source>
        <translation>عرض الصورة</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>تعديل</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Patient</source>
        <translation>المريض</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>التاريخ</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>ملاحظات</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>الصورة</translation>
    </message>
    <message>
        <source>First Name</source>
        <translation>الاسم الأول</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>اسم العائلة</translation>
    </message>
    <message>
        <source>reg no</source>
        <translation>رقم الملف</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>PATIENT PHOTOS</source>
        <translation>صور المرضى</translation>
    </message>
    <message>
        <source>Picture not found</source>
        <translation>الصورة غير موجودة</translation>
    </message>
    <message>
        <source>Select Patient</source>
        <translation>اختر المريض</translation>
    </message>
    <message>
        <source>Please upload then photo selected</source>
        <translation>الرجاء تحميل الصورة المختارة</translation>
    </message>
    <message>
        <source>Photo saved</source>
        <translation>حُفظت الصورة</translation>
    </message>
    <message>
        <source>Photo Updated</source>
        <translation>عُدّلت الصورة</translation>
    </message>
    <message>
        <source>Are You Sure You want to delete the Record?</source>
        <translation>هل أنت متأكد من حذف السجل؟</translation>
    </message>
    <message>
        <source>Photo Deleted</source>
        <translation>حُذفت الصورة</translation>
    </message>
    <message>
        <source>Please select patient</source>
        <translation>الرجاء اختيار المريض</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>إضافة</translation>
    </message>
</context>
<context>
    <name>halvern::PhotoPreviewDialog</name>
    <message>
        <source>Preview</source>
        <translation>معاينة</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
</context>
<context>
    <name>halvern::PhotoViewerScreen</name>
    <message>
        <source>Treatment Photos</source>
        <translation>صور العلاج</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>طباعة</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>&lt; Prev</source>
        <translation>&lt; السابق</translation>
    </message>
    <message>
        <source>Next &gt;</source>
        <translation>التالي &gt;</translation>
    </message>
    <message>
        <source>No Photos to View</source>
        <translation>لا توجد صور للعرض</translation>
    </message>
    <message>
        <source>Photos Preview</source>
        <translation>معاينة الصور</translation>
    </message>
    <message>
        <source>Picture
not found</source>
        <translation>الصورة
غير موجودة</translation>
    </message>
    <message>
        <source>The picture %1 is missing from the picture folder or cannot be read.</source>
        <translation>الصورة %1 غير موجودة في مجلد الصور أو لا يمكن قراءتها.</translation>
    </message>
    <message>
        <source>No printer is set up on this computer.</source>
        <translation>لا توجد طابعة معدّة على هذا الحاسوب.</translation>
    </message>
    <message>
        <source>The printer could not be started.</source>
        <translation>تعذر تشغيل الطابعة.</translation>
    </message>
</context>
<context>
    <name>halvern::PlannerScreen</name>
    <message>
        <source>Appointments</source>
        <translation>المواعيد</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>اليوم</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>تحديث</translation>
    </message>
    <message>
        <source>Print List</source>
        <translation>طباعة القائمة</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>التاريخ</translation>
    </message>
    <message>
        <source>Undo Move</source>
        <translation>تراجع عن النقل</translation>
    </message>
    <message>
        <source>Puts the appointment moved last back where it was (Ctrl+Z)</source>
        <translation>يعيد آخر موعد نُقل إلى مكانه (Ctrl+Z)</translation>
    </message>
    <message>
        <source>The doctor already have an appointment at this time!!!</source>
        <translation>لدى الطبيب موعد في هذا الوقت!!!</translation>
    </message>
    <message>
        <source>No-show</source>
        <translation>لم يحضر</translation>
    </message>
    <message>
        <source>Booked</source>
        <translation>محجوز</translation>
    </message>
</context>
<context>
    <name>halvern::PlannerView</name>
    <message>
        <source>Timing</source>
        <translation>التوقيت</translation>
    </message>
</context>
<context>
    <name>halvern::RecallDialog</name>
    <message>
        <source>Recall in…</source>
        <translation>استدعاء بعد…</translation>
    </message>
    <message>
        <source> month(s)</source>
        <translation> شهر</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Patient</source>
        <translation>المريض</translation>
    </message>
    <message>
        <source>Recall in</source>
        <translation>استدعاء بعد</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>السبب</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>ملاحظات</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>اختر</translation>
    </message>
    <message>
        <source>Select the reason of the recall.</source>
        <translation>اختر سبب الاستدعاء.</translation>
    </message>
</context>
<context>
    <name>halvern::RecallsScreen</name>
    <message>
        <source>Recalls</source>
        <translation>الاستدعاءات</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>عرض</translation>
    </message>
    <message>
        <source>No Answer</source>
        <translation>لا رد</translation>
    </message>
    <message>
        <source>Declined</source>
        <translation>رفض</translation>
    </message>
    <message>
        <source>Booked</source>
        <translation>محجوز</translation>
    </message>
    <message>
        <source>Do Not Contact</source>
        <translation>عدم الاتصال</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>طباعة</translation>
    </message>
    <message>
        <source>Add Reason</source>
        <translation>إضافة سبب</translation>
    </message>
    <message>
        <source>Remove Reason</source>
        <translation>إزالة سبب</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>الشهر</translation>
    </message>
    <message>
        <source>Call:</source>
        <translation>الاتصال:</translation>
    </message>
    <message>
        <source>Reasons</source>
        <translation>الأسباب</translation>
    </message>
    <message>
        <source>New reason</source>
        <translation>سبب جديد</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>نعم</translation>
    </message>
    <message numerus="yes">
        <source>%n recall(s) due in %1</source>
        <translation>
            <numerusform>لا استدعاءات مستحقة في %1</numerusform>
            <numerusform>استدعاء واحد مستحق في %1</numerusform>
            <numerusform>استدعاءان مستحقان في %1</numerusform>
            <numerusform>%n استدعاءات مستحقة في %1</numerusform>
            <numerusform>%n استدعاءً مستحقًا في %1</numerusform>
            <numerusform>%n استدعاء مستحق في %1</numerusform>
        </translation>
    </message>
    <message>
        <source>May Contact</source>
        <translation>يمكن الاتصال</translation>
    </message>
    <message>
        <source>Another workstation changed this recall since it was shown; the list now shows it as it is.</source>
        <translation>عدّلت محطة عمل أخرى هذا الاستدعاء بعد عرضه؛ تعرضه القائمة الآن كما هو.</translation>
    </message>
    <message>
        <source>Type the new reason first.</source>
        <translation>اكتب السبب الجديد أولًا.</translation>
    </message>
    <message>
        <source>The list has this reason already.</source>
        <translation>هذا السبب موجود في القائمة من قبل.</translation>
    </message>
    <message>
        <source>Take &quot;%1&quot; off the list? Recalls made with it keep it.</source>
        <translation>إزالة &quot;%1&quot; من القائمة؟ تحتفظ به الاستدعاءات التي سُجلت به.</translation>
    </message>
</context>
<context>
    <name>halvern::RecordGrid</name>
    <message>
        <source>Export...</source>
        <translation>تصدير...</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>تصدير</translation>
    </message>
    <message>
        <source>CSV file (*.csv);;Excel workbook (*.xlsx)</source>
        <translation>ملف CSV ‏(*.csv);;مصنف Excel ‏(*.xlsx)</translation>
    </message>
    <message numerus="yes">
        <source>%n row(s) written to %1.</source>
        <translation>
            <numerusform>كُتب %n صف إلى %1.</numerusform>
            <numerusform>كُتب %n صف إلى %1.</numerusform>
            <numerusform>كُتب %n صف إلى %1.</numerusform>
            <numerusform>كُتب %n صف إلى %1.</numerusform>
            <numerusform>كُتب %n صف إلى %1.</numerusform>
            <numerusform>كُتب %n صف إلى %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>Patient</source>
        <translation>المريض</translation>
    </message>
    <message>
        <source>Mobile #</source>
        <translation>رقم الجوال</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>السبب</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>الشهر</translation>
    </message>
    <message>
        <source>Calls</source>
        <translation>المكالمات</translation>
    </message>
    <message>
        <source>Last call</source>
        <translation>آخر اتصال</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>النتيجة</translation>
    </message>
    <message>
        <source>Do not contact</source>
        <translation>عدم الاتصال</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>الحالة</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>ملاحظات</translation>
    </message>
    <message>
        <source>Doctor</source>
        <translation>الطبيب</translation>
    </message>
    <message>
        <source>From</source>
        <translation>من</translation>
    </message>
    <message>
        <source>To</source>
        <translation>إلى</translation>
    </message>
    <message>
        <source>File #</source>
        <translation>رقم الملف</translation>
    </message>
    <message>
        <source>Part</source>
        <translation>القسم</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>اليوم</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>العدد</translation>
    </message>
    <message>
        <source>Net Fee</source>
        <translation>صافي الرسوم</translation>
    </message>
    <message>
        <source>Paid</source>
        <translation>المدفوع</translation>
    </message>
    <message>
        <source>Balance</source>
        <translation>المتبقي</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>الوقت</translation>
    </message>
    <message>
        <source>Z #</source>
        <translation>رقم Z</translation>
    </message>
    <message>
        <source>Closed at</source>
        <translation>وقت الإقفال</translation>
    </message>
    <message>
        <source>By</source>
        <translation>بواسطة</translation>
    </message>
    <message>
        <source>Invoices</source>
        <translation>الفواتير</translation>
    </message>
    <message>
        <source>Corrections</source>
        <translation>التصحيحات</translation>
    </message>
    <message>
        <source>Company Name</source>
        <translation>اسم الشركة</translation>
    </message>
    <message>
        <source>Contact Name</source>
        <translation>اسم جهة الاتصال</translation>
    </message>
    <message>
        <source>Mobile </source>
        <translation>الجوال </translation>
    </message>
    <message>
        <source>Phone </source>
        <translation>الهاتف </translation>
    </message>
    <message>
        <source>Fax </source>
        <translation>الفاكس </translation>
    </message>
    <message>
        <source>Email</source>
        <translation>البريد الإلكتروني</translation>
    </message>
    <message>
        <source>State/Province</source>
        <translation>الولاية/المقاطعة</translation>
    </message>
    <message>
        <source>No</source>
        <translation>م</translation>
    </message>
    <message>
        <source>Speciality</source>
        <translation>التخصص</translation>
    </message>
    <message>
        <source>Treatment Name</source>
        <translation>اسم العلاج</translation>
    </message>
    <message>
        <source>Insurance</source>
        <translation>التأمين</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>السعر</translation>
    </message>
    <message>
        <source>Invoice #</source>
        <translation>رقم الفاتورة</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>التاريخ</translation>
    </message>
    <message>
        <source>First Name</source>
        <translation>الاسم الأول</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>اسم العائلة</translation>
    </message>
    <message>
        <source>Fees</source>
        <translation>الرسوم</translation>
    </message>
    <message>
        <source>Discount %</source>
        <translation>الخصم %</translation>
    </message>
    <message>
        <source>Net Fees</source>
        <translation>صافي الرسوم</translation>
    </message>
    <message>
        <source>Deductable</source>
        <translation>المقتطع</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>الطريقة</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>الرمز</translation>
    </message>
    <message>
        <source>Patient Name</source>
        <translation>اسم المريض</translation>
    </message>
    <message>
        <source>Doctor Name</source>
        <translation>اسم الطبيب</translation>
    </message>
    <message>
        <source>Complaints</source>
        <translation>الشكوى</translation>
    </message>
    <message>
        <source>Tests</source>
        <translation>الفحوص</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>النتائج</translation>
    </message>
    <message>
        <source>Treatments</source>
        <translation>العلاجات</translation>
    </message>
    <message>
        <source>Prescription</source>
        <translation>الوصفة</translation>
    </message>
    <message>
        <source>Diagnosis</source>
        <translation>التشخيص</translation>
    </message>
    <message>
        <source>Disease Name</source>
        <translation>اسم المرض</translation>
    </message>
    <message>
        <source>Photo Number</source>
        <translation>رقم الصورة</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>الفئة</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>الوصف</translation>
    </message>
    <message>
        <source>Units</source>
        <translation>الوحدات</translation>
    </message>
    <message>
        <source>Unit Price</source>
        <translation>سعر الوحدة</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>المجموع</translation>
    </message>
    <message>
        <source>Supplier</source>
        <translation>المورد</translation>
    </message>
    <message>
        <source>Made by</source>
        <translation>بواسطة</translation>
    </message>
    <message>
        <source>File </source>
        <translation>الملف </translation>
    </message>
    <message>
        <source>City</source>
        <translation>المدينة</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>اللقب</translation>
    </message>
    <message>
        <source>Designation</source>
        <translation>الوظيفة</translation>
    </message>
    <message>
        <source>Specialty</source>
        <translation>التخصص</translation>
    </message>
    <message>
        <source>Degree</source>
        <translation>المؤهل</translation>
    </message>
    <message>
        <source>Sl</source>
        <translation>م</translation>
    </message>
    <message>
        <source>Rights Id</source>
        <translation>رقم الصلاحية</translation>
    </message>
    <message>
        <source>Employee Name</source>
        <translation>اسم الموظف</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>الدخول</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>الرقم</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>الحساب</translation>
    </message>
    <message>
        <source>Workstation</source>
        <translation>محطة العمل</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>الإجراء</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>الجدول</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>السجل</translation>
    </message>
</context>
<context>
    <name>halvern::ReportPreviewDialog</name>
    <message>
        <source>Save as PDF</source>
        <translation>حفظ بصيغة PDF</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>ملفات PDF ‏(*.pdf)</translation>
    </message>
</context>
<context>
    <name>halvern::RestoreScreen</name>
    <message>
        <source>Restore Database ....</source>
        <translation>استعادة قاعدة البيانات ....</translation>
    </message>
    <message>
        <source>Select Backed Up File and Click on  Restore Button</source>
        <translation>اختر ملف النسخة الاحتياطية ثم انقر زر الاستعادة</translation>
    </message>
    <message>
        <source>Selected Back Up File Path</source>
        <translation>مسار ملف النسخة الاحتياطية المختار</translation>
    </message>
    <message>
        <source>Restore It !</source>
        <translation>استعِدها !</translation>
    </message>
    <message>
        <source>Folder Can not be Accessed ...</source>
        <translation>لا يمكن الوصول إلى المجلد ...</translation>
    </message>
    <message>
        <source>Drive not Accessed ...</source>
        <translation>تعذر الوصول إلى المحرك ...</translation>
    </message>
    <message>
        <source>Drive Can not be Accessed ...</source>
        <translation>لا يمكن الوصول إلى المحرك ...</translation>
    </message>
    <message>
        <source>Select Backup File Path and then Click Restore Button...</source>
        <translation>اختر مسار ملف النسخة الاحتياطية ثم انقر زر الاستعادة...</translation>
    </message>
    <message>
        <source>Select Path ...</source>
        <translation>اختر المسار ...</translation>
    </message>
    <message>
        <source>Uncompressing Database</source>
        <translation>جارٍ فك ضغط قاعدة البيانات</translation>
    </message>
    <message>
        <source>Restoring Uncompressed File ...</source>
        <translation>جارٍ استعادة الملف المفكوك ...</translation>
    </message>
</context>
<context>
    <name>halvern::Screen</name>
    <message>
        <source>Reports are not available.</source>
        <translation>التقارير غير متاحة.</translation>
    </message>
    <message>
        <source>%1 holds input that has not been saved.
Close it and lose that input?</source>
        <translation>%1 يحتوي على مدخلات لم تُحفظ.
هل تريد إغلاقه وفقدان هذه المدخلات؟</translation>
    </message>
</context>
<context>
    <name>halvern::SplashScreen</name>
    <message>
        <source>Halvern Software</source>
        <translation>برنامج هالفيرن</translation>
    </message>
    <message>
        <source>Developed &amp; Managed</source>
        <translation>تطوير وإدارة</translation>
    </message>
    <message>
        <source>By</source>
        <translation>بواسطة</translation>
    </message>
    <message>
        <source>Continue...</source>
        <translation>متابعة...</translation>
    </message>
</context>
<context>
    <name>halvern::TomorrowScreen</name>
    <message>
        <source>Tomorrow&apos;s Appointments</source>
        <translation>مواعيد الغد</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>عرض</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>طباعة</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>اليوم</translation>
    </message>
    <message numerus="yes">
        <source>%n appointment(s) on %1</source>
        <translation>
            <numerusform>لا مواعيد في %1</numerusform>
            <numerusform>موعد واحد في %1</numerusform>
            <numerusform>موعدان في %1</numerusform>
            <numerusform>%n مواعيد في %1</numerusform>
            <numerusform>%n موعدًا في %1</numerusform>
            <numerusform>%n موعد في %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>halvern::TreatmentsScreen</name>
    <message>
        <source>Treatments</source>
        <translation>العلاجات</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>إضافة</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>تعديل</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Speciality</source>
        <translation>التخصص</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>السعر</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>طباعة</translation>
    </message>
    <message>
        <source>Treatment</source>
        <translation>العلاج</translation>
    </message>
    <message>
        <source>Specialty</source>
        <translation>التخصص</translation>
    </message>
    <message>
        <source>TREATMENTS</source>
        <translation>العلاجات</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>اختر</translation>
    </message>
    <message>
        <source>All</source>
        <translation>الكل</translation>
    </message>
    <message>
        <source>Please Enter Treatment Name!!</source>
        <translation>الرجاء إدخال اسم العلاج!!</translation>
    </message>
    <message>
        <source>Please Enter a valid Price, a number such as 150 or 99.50!!</source>
        <translation>الرجاء إدخال سعر صالح، رقم مثل 150 أو 99.50!!</translation>
    </message>
    <message>
        <source>Please select Treatment Speciality!!</source>
        <translation>الرجاء اختيار تخصص العلاج!!</translation>
    </message>
    <message>
        <source>New Treatment has been Added Successfully!!!</source>
        <translation>تمت إضافة العلاج الجديد بنجاح!!!</translation>
    </message>
    <message>
        <source>Please select Treatment Department!!</source>
        <translation>الرجاء اختيار قسم العلاج!!</translation>
    </message>
    <message>
        <source>Selected Treatment has been Updated Successfully!!!</source>
        <translation>تم تعديل العلاج المختار بنجاح!!!</translation>
    </message>
</context>
<context>
    <name>halvern::YearlyFiguresScreen</name>
    <message>
        <source>Yearly Figures</source>
        <translation>الأرقام السنوية</translation>
    </message>
    <message>
        <source>Compare with the year before</source>
        <translation>مقارنة بالسنة السابقة</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>طباعة</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>السنة</translation>
    </message>
    <message>
        <source>Sales</source>
        <translation>المبيعات</translation>
    </message>
    <message>
        <source>Expenses</source>
        <translation>المصروفات</translation>
    </message>
    <message>
        <source>Profit &amp;&amp; Loss</source>
        <translation>الأرباح &amp;&amp; الخسائر</translation>
    </message>
    <message>
        <source>Sales %1</source>
        <translation>المبيعات %1</translation>
    </message>
    <message>
        <source>Net fees %1</source>
        <translation>صافي الرسوم %1</translation>
    </message>
    <message>
        <source>Paid %1</source>
        <translation>المدفوع %1</translation>
    </message>
    <message>
        <source>Net fees</source>
        <translation>صافي الرسوم</translation>
    </message>
    <message>
        <source>Paid</source>
        <translation>المدفوع</translation>
    </message>
    <message>
        <source>Doctor: %1</source>
        <translation>الطبيب: %1</translation>
    </message>
    <message>
        <source>Insurance: %1</source>
        <translation>التأمين: %1</translation>
    </message>
    <message>
        <source>Expenses %1</source>
        <translation>المصروفات %1</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>المجموع</translation>
    </message>
    <message>
        <source>Total %1</source>
        <translation>المجموع %1</translation>
    </message>
    <message>
        <source>Profit &amp; Loss %1</source>
        <translation>الأرباح والخسائر %1</translation>
    </message>
    <message>
        <source>Profit %1</source>
        <translation>الربح %1</translation>
    </message>
    <message>
        <source>Profit</source>
        <translation>الربح</translation>
    </message>
    <message>
        <source>Yearly Figures %1</source>
        <translation>الأرقام السنوية %1</translation>
    </message>
</context>
</TS>
