<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>Activation</name>
    <message>
        <source>Activation code</source>
        <translation>رمز التفعيل</translation>
    </message>
    <message>
        <source>Auto-launch: the app will run automatically at startup.</source>
        <translation>التشغيل التلقائي: سيعمل التطبيق تلقائيًا عند بدء تشغيل الكمبيوتر.</translation>
    </message>
    <message>
        <source>Autorun</source>
        <translation>تشغيل تلقائي</translation>
    </message>
    <message>
        <source>Buy</source>
        <translation>شراء</translation>
    </message>
    <message>
        <source>Enter your code to start.</source>
        <translation>أدخل الرمز الخاص بك للبدء.</translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>تسجيل الدخول</translation>
    </message>
    <message>
        <source>Remember</source>
        <translation>تذكّرني</translation>
    </message>
    <message>
        <source>Remember me: your access code will be stored safely on your computer. You won&apos;t have to enter it again while logging in.</source>
        <translation>تذكّرني: سيُحفَظ رمز الوصول الخاص بك بأمان على جهاز الكمبيوتر، ولن تحتاج إلى إدخاله مرة أخرى عند تسجيل الدخول.</translation>
    </message>
</context>
<context>
    <name>CodeInfo</name>
    <message numerus="yes">
        <source>%n day(s)</source>
        <translation>
            <numerusform>%n يوم</numerusform>
            <numerusform>%n يوم</numerusform>
            <numerusform>%n يوم</numerusform>
            <numerusform>%n أيام</numerusform>
            <numerusform>%n يومًا</numerusform>
            <numerusform>%n يوم</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n ساعة</numerusform>
            <numerusform>%n ساعة</numerusform>
            <numerusform>%n ساعة</numerusform>
            <numerusform>%n ساعات</numerusform>
            <numerusform>%n ساعة</numerusform>
            <numerusform>%n ساعة</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Connect</name>
    <message>
        <source>App link</source>
        <translation>رابط التطبيق</translation>
    </message>
    <message>
        <source>Code copied to clipboard</source>
        <translation>تم نسخ الرمز إلى الحافظة</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>الاتصال</translation>
    </message>
    <message>
        <source>Do you really want to log out?</source>
        <translation>هل تريد حقًا تسجيل الخروج؟</translation>
    </message>
    <message>
        <source>IP address copied to clipboard</source>
        <translation>تم نسخ عنوان IP إلى الحافظة</translation>
    </message>
    <message>
        <source>Remaining</source>
        <translation>المتبقي</translation>
    </message>
    <message>
        <source>Select location</source>
        <translation>اختر الموقع</translation>
    </message>
    <message>
        <source>Your IP address</source>
        <translation>عنوان IP الخاص بك</translation>
    </message>
    <message>
        <source>Your code</source>
        <translation>رمزك</translation>
    </message>
    <message>
        <source>Your location</source>
        <translation>موقعك</translation>
    </message>
    <message>
        <source>copied to clipboard</source>
        <translation>نُسخ إلى الحافظة</translation>
    </message>
    <message>
        <source>is not secure</source>
        <translation>غير آمن</translation>
    </message>
    <message>
        <source>is secure</source>
        <translation>آمن</translation>
    </message>
</context>
<context>
    <name>ConnectButton</name>
    <message>
        <source>Lost Internet connection. Please check your connection settings and reconnect.</source>
        <translation>انقطع الاتصال بالإنترنت. يُرجى التحقق من إعدادات الاتصال ثم إعادة الاتصال.</translation>
    </message>
</context>
<context>
    <name>ConnectProgressBar</name>
    <message>
        <source>Authenticating</source>
        <translation>جارٍ المصادقة</translation>
    </message>
    <message>
        <source>Configurating</source>
        <translation>جارٍ الإعداد</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>جارٍ الاتصال</translation>
    </message>
    <message>
        <source>Preparing</source>
        <translation>جارٍ التحضير</translation>
    </message>
</context>
<context>
    <name>ConnectTip</name>
    <message>
        <source>Tap to connect</source>
        <translation>انقر للاتصال</translation>
    </message>
</context>
<context>
    <name>CurrentServer</name>
    <message>
        <source>Recommended</source>
        <translation>موصى به</translation>
    </message>
</context>
<context>
    <name>TarnDialog</name>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
</context>
<context>
    <name>TarnTextField</name>
    <message>
        <source>Copy</source>
        <translation>نسخ</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>لصق</translation>
    </message>
</context>
<context>
    <name>LoadingSplashScreen</name>
    <message>
        <source>Enjoy no ads or time limits, and connect securely to 100+ locations with Premium</source>
        <translation>استمتع بلا إعلانات ولا حدود زمنية، واتصل بأمان بأكثر من 100 موقع مع Premium</translation>
    </message>
    <message>
        <source>Surf the web</source>
        <translation>تصفّح الإنترنت</translation>
    </message>
    <message>
        <source>securily</source>
        <translation>بأمان</translation>
    </message>
</context>
<context>
    <name>Logs</name>
    <message>
        <source>Connection Log</source>
        <translation>سجل الاتصال</translation>
    </message>
    <message>
        <source>Connection log</source>
        <translation>سجل الاتصال</translation>
    </message>
    <message>
        <source>Text file (.txt)</source>
        <translation>ملف نصي (.txt)</translation>
    </message>
    <message>
        <source>copied to clipboard</source>
        <translation>نُسخ إلى الحافظة</translation>
    </message>
    <message>
        <source>exported to a text file</source>
        <translation>صُدِّر إلى ملف نصي</translation>
    </message>
</context>
<context>
    <name>SelectMode</name>
    <message>
        <source>Favourite</source>
        <translation>المفضلة</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>المجانية</translation>
    </message>
</context>
<context>
    <name>SelectServer</name>
    <message>
        <source>Select server</source>
        <translation>اختر الخادم</translation>
    </message>
</context>
<context>
    <name>ServerDelegate</name>
    <message>
        <source>Optimal</source>
        <translation>الأمثل</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>موصى به</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Change language</source>
        <translation>تغيير اللغة</translation>
    </message>
    <message>
        <source>Connection type</source>
        <translation>نوع الاتصال</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>اللغة</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>Сonnection log</source>
        <translation>سجل الاتصال</translation>
    </message>
</context>
<context>
    <name>SettingsController</name>
    <message>
        <source>Auth code is empty</source>
        <translation>رمز المصادقة فارغ</translation>
    </message>
    <message>
        <source>The code is incorrect or has expired</source>
        <translation>الرمز غير صحيح أو انتهت صلاحيته</translation>
    </message>
</context>
<context>
    <name>SettingsPopup</name>
    <message>
        <source>Set</source>
        <translation>تطبيق</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Buy</source>
        <translation>شراء</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>اتصال</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>قطع الاتصال</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>إخفاء</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>خروج</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>إظهار</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>الدعم</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Lost Internet connection. Please check your connection settings and reconnect.</source>
        <translation>انقطع الاتصال بالإنترنت. يُرجى التحقق من إعدادات الاتصال ثم إعادة الاتصال.</translation>
    </message>
</context>
</TS>
