<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="th">
<context>
    <name>Activation</name>
    <message>
        <source>Activation code</source>
        <translation>รหัสเปิดใช้งาน</translation>
    </message>
    <message>
        <source>Auto-launch: the app will run automatically at startup.</source>
        <translation>เปิดอัตโนมัติ: แอปจะทำงานโดยอัตโนมัติเมื่อเปิดเครื่องคอมพิวเตอร์</translation>
    </message>
    <message>
        <source>Autorun</source>
        <translation>เปิดอัตโนมัติ</translation>
    </message>
    <message>
        <source>Buy</source>
        <translation>ซื้อ</translation>
    </message>
    <message>
        <source>Enter your code to start.</source>
        <translation>ป้อนรหัสของคุณเพื่อเริ่มต้นใช้งาน</translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>เข้าสู่ระบบ</translation>
    </message>
    <message>
        <source>Remember</source>
        <translation>จดจำ</translation>
    </message>
    <message>
        <source>Remember me: your access code will be stored safely on your computer. You won&apos;t have to enter it again while logging in.</source>
        <translation>จดจำฉัน: รหัสเข้าใช้งานของคุณจะถูกจัดเก็บอย่างปลอดภัยในคอมพิวเตอร์ของคุณ คุณไม่ต้องป้อนรหัสอีกเมื่อเข้าสู่ระบบครั้งถัดไป</translation>
    </message>
</context>
<context>
    <name>CodeInfo</name>
    <message numerus="yes">
        <source>%n day(s)</source>
        <translation>
            <numerusform>%n วัน</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n ชั่วโมง</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Connect</name>
    <message>
        <source>App link</source>
        <translation>ลิงก์แอป</translation>
    </message>
    <message>
        <source>Code copied to clipboard</source>
        <translation>คัดลอกรหัสไปยังคลิปบอร์ดแล้ว</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>การเชื่อมต่อ</translation>
    </message>
    <message>
        <source>Do you really want to log out?</source>
        <translation>คุณต้องการออกจากระบบใช่หรือไม่</translation>
    </message>
    <message>
        <source>IP address copied to clipboard</source>
        <translation>คัดลอกที่อยู่ IP ไปยังคลิปบอร์ดแล้ว</translation>
    </message>
    <message>
        <source>Remaining</source>
        <translation>เวลาคงเหลือ</translation>
    </message>
    <message>
        <source>Select location</source>
        <translation>เลือกตำแหน่ง</translation>
    </message>
    <message>
        <source>Your IP address</source>
        <translation>ที่อยู่ IP ของคุณ</translation>
    </message>
    <message>
        <source>Your code</source>
        <translation>รหัสของคุณ</translation>
    </message>
    <message>
        <source>Your location</source>
        <translation>ตำแหน่งของคุณ</translation>
    </message>
    <message>
        <source>copied to clipboard</source>
        <translation>คัดลอกไปยังคลิปบอร์ดแล้ว</translation>
    </message>
    <message>
        <source>is not secure</source>
        <translation>ไม่ปลอดภัย</translation>
    </message>
    <message>
        <source>is secure</source>
        <translation>ปลอดภัย</translation>
    </message>
</context>
<context>
    <name>ConnectButton</name>
    <message>
        <source>Lost Internet connection. Please check your connection settings and reconnect.</source>
        <translation>การเชื่อมต่ออินเทอร์เน็ตขาดหาย โปรดตรวจสอบการตั้งค่าการเชื่อมต่อ แล้วเชื่อมต่ออีกครั้ง</translation>
    </message>
</context>
<context>
    <name>ConnectProgressBar</name>
    <message>
        <source>Authenticating</source>
        <translation>กำลังยืนยันตัวตน</translation>
    </message>
    <message>
        <source>Configurating</source>
        <translation>กำลังกำหนดค่า</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>กำลังเชื่อมต่อ</translation>
    </message>
    <message>
        <source>Preparing</source>
        <translation>กำลังเตรียมการ</translation>
    </message>
</context>
<context>
    <name>ConnectTip</name>
    <message>
        <source>Tap to connect</source>
        <translation>แตะเพื่อเชื่อมต่อ</translation>
    </message>
</context>
<context>
    <name>CurrentServer</name>
    <message>
        <source>Recommended</source>
        <translation>แนะนำ</translation>
    </message>
</context>
<context>
    <name>TarnDialog</name>
    <message>
        <source>Cancel</source>
        <translation>ยกเลิก</translation>
    </message>
</context>
<context>
    <name>TarnTextField</name>
    <message>
        <source>Copy</source>
        <translation>คัดลอก</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>วาง</translation>
    </message>
</context>
<context>
    <name>LoadingSplashScreen</name>
    <message>
        <source>Enjoy no ads or time limits, and connect securely to 100+ locations with Premium</source>
        <translation>ไม่มีโฆษณา ไม่จำกัดเวลา และเชื่อมต่ออย่างปลอดภัยกับกว่า 100 ตำแหน่งด้วย Premium</translation>
    </message>
    <message>
        <source>Surf the web</source>
        <translation>ท่องเว็บ</translation>
    </message>
    <message>
        <source>securily</source>
        <translation>อย่างปลอดภัย</translation>
    </message>
</context>
<context>
    <name>Logs</name>
    <message>
        <source>Connection Log</source>
        <translation>บันทึกการเชื่อมต่อ</translation>
    </message>
    <message>
        <source>Connection log</source>
        <translation>บันทึกการเชื่อมต่อ</translation>
    </message>
    <message>
        <source>Text file (.txt)</source>
        <translation>ไฟล์ข้อความ (.txt)</translation>
    </message>
    <message>
        <source>copied to clipboard</source>
        <translation>คัดลอกไปยังคลิปบอร์ดแล้ว</translation>
    </message>
    <message>
        <source>exported to a text file</source>
        <translation>ส่งออกเป็นไฟล์ข้อความแล้ว</translation>
    </message>
</context>
<context>
    <name>SelectMode</name>
    <message>
        <source>Favourite</source>
        <translation>รายการโปรด</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>ฟรี</translation>
    </message>
</context>
<context>
    <name>SelectServer</name>
    <message>
        <source>Select server</source>
        <translation>เลือกเซิร์ฟเวอร์</translation>
    </message>
</context>
<context>
    <name>ServerDelegate</name>
    <message>
        <source>Optimal</source>
        <translation>เหมาะสมที่สุด</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>แนะนำ</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Change language</source>
        <translation>เปลี่ยนภาษา</translation>
    </message>
    <message>
        <source>Connection type</source>
        <translation>ประเภทการเชื่อมต่อ</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>ภาษา</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>การตั้งค่า</translation>
    </message>
    <message>
        <source>Сonnection log</source>
        <translation>บันทึกการเชื่อมต่อ</translation>
    </message>
</context>
<context>
    <name>SettingsController</name>
    <message>
        <source>Auth code is empty</source>
        <translation>ไม่ได้ป้อนรหัสยืนยันตัวตน</translation>
    </message>
    <message>
        <source>The code is incorrect or has expired</source>
        <translation>รหัสไม่ถูกต้องหรือหมดอายุแล้ว</translation>
    </message>
</context>
<context>
    <name>SettingsPopup</name>
    <message>
        <source>Set</source>
        <translation>ตั้งค่า</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Buy</source>
        <translation>ซื้อ</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>เชื่อมต่อ</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>ยกเลิกการเชื่อมต่อ</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>ซ่อน</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>ออก</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>การตั้งค่า</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>แสดง</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>ฝ่ายสนับสนุน</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Lost Internet connection. Please check your connection settings and reconnect.</source>
        <translation>การเชื่อมต่ออินเทอร์เน็ตขาดหาย โปรดตรวจสอบการตั้งค่าการเชื่อมต่อ แล้วเชื่อมต่ออีกครั้ง</translation>
    </message>
</context>
</TS>
