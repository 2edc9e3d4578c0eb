<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ms">
<context>
    <name>Activation</name>
    <message>
        <source>Activation code</source>
        <translation>Kod pengaktifan</translation>
    </message>
    <message>
        <source>Auto-launch: the app will run automatically at startup.</source>
        <translation>Auto-lancar: aplikasi akan berjalan secara automatik apabila komputer dihidupkan.</translation>
    </message>
    <message>
        <source>Autorun</source>
        <translation>Auto-lancar</translation>
    </message>
    <message>
        <source>Buy</source>
        <translation>Beli</translation>
    </message>
    <message>
        <source>Enter your code to start.</source>
        <translation>Masukkan kod anda untuk bermula.</translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Log masuk</translation>
    </message>
    <message>
        <source>Remember</source>
        <translation>Ingat</translation>
    </message>
    <message>
        <source>Remember me: your access code will be stored safely on your computer. You won&apos;t have to enter it again while logging in.</source>
        <translation>Ingat saya: kod akses anda akan disimpan dengan selamat pada komputer anda. Anda tidak perlu memasukkannya semula semasa log masuk.</translation>
    </message>
</context>
<context>
    <name>CodeInfo</name>
    <message numerus="yes">
        <source>%n day(s)</source>
        <translation>
            <numerusform>%n hari</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n jam</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Connect</name>
    <message>
        <source>App link</source>
        <translation>Pautan aplikasi</translation>
    </message>
    <message>
        <source>Code copied to clipboard</source>
        <translation>Kod disalin ke papan keratan</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Sambungan</translation>
    </message>
    <message>
        <source>Do you really want to log out?</source>
        <translation>Adakah anda pasti mahu log keluar?</translation>
    </message>
    <message>
        <source>IP address copied to clipboard</source>
        <translation>Alamat IP disalin ke papan keratan</translation>
    </message>
    <message>
        <source>Remaining</source>
        <translation>Baki masa</translation>
    </message>
    <message>
        <source>Select location</source>
        <translation>Pilih lokasi</translation>
    </message>
    <message>
        <source>Your IP address</source>
        <translation>Alamat IP anda</translation>
    </message>
    <message>
        <source>Your code</source>
        <translation>Kod anda</translation>
    </message>
    <message>
        <source>Your location</source>
        <translation>Lokasi anda</translation>
    </message>
    <message>
        <source>copied to clipboard</source>
        <translation>disalin ke papan keratan</translation>
    </message>
    <message>
        <source>is not secure</source>
        <translation>tidak selamat</translation>
    </message>
    <message>
        <source>is secure</source>
        <translation>selamat</translation>
    </message>
</context>
<context>
    <name>ConnectButton</name>
    <message>
        <source>Lost Internet connection. Please check your connection settings and reconnect.</source>
        <translation>Sambungan Internet terputus. Sila semak tetapan sambungan anda dan sambung semula.</translation>
    </message>
</context>
<context>
    <name>ConnectProgressBar</name>
    <message>
        <source>Authenticating</source>
        <translation>Mengesahkan</translation>
    </message>
    <message>
        <source>Configurating</source>
        <translation>Mengkonfigurasi</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Menyambung</translation>
    </message>
    <message>
        <source>Preparing</source>
        <translation>Menyediakan</translation>
    </message>
</context>
<context>
    <name>ConnectTip</name>
    <message>
        <source>Tap to connect</source>
        <translation>Ketik untuk menyambung</translation>
    </message>
</context>
<context>
    <name>CurrentServer</name>
    <message>
        <source>Recommended</source>
        <translation>Disyorkan</translation>
    </message>
</context>
<context>
    <name>TarnDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Batal</translation>
    </message>
</context>
<context>
    <name>TarnTextField</name>
    <message>
        <source>Copy</source>
        <translation>Salin</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Tampal</translation>
    </message>
</context>
<context>
    <name>LoadingSplashScreen</name>
    <message>
        <source>Enjoy no ads or time limits, and connect securely to 100+ locations with Premium</source>
        <translation>Nikmati tanpa iklan atau had masa, dan sambung dengan selamat ke 100+ lokasi dengan Premium</translation>
    </message>
    <message>
        <source>Surf the web</source>
        <translation>Layari web</translation>
    </message>
    <message>
        <source>securily</source>
        <translation>dengan selamat</translation>
    </message>
</context>
<context>
    <name>Logs</name>
    <message>
        <source>Connection Log</source>
        <translation>Log sambungan</translation>
    </message>
    <message>
        <source>Connection log</source>
        <translation>Log sambungan</translation>
    </message>
    <message>
        <source>Text file (.txt)</source>
        <translation>Fail teks (.txt)</translation>
    </message>
    <message>
        <source>copied to clipboard</source>
        <translation>disalin ke papan keratan</translation>
    </message>
    <message>
        <source>exported to a text file</source>
        <translation>dieksport ke fail teks</translation>
    </message>
</context>
<context>
    <name>SelectMode</name>
    <message>
        <source>Favourite</source>
        <translation>Kegemaran</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Percuma</translation>
    </message>
</context>
<context>
    <name>SelectServer</name>
    <message>
        <source>Select server</source>
        <translation>Pilih pelayan</translation>
    </message>
</context>
<context>
    <name>ServerDelegate</name>
    <message>
        <source>Optimal</source>
        <translation>Optimum</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>Disyorkan</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Change language</source>
        <translation>Tukar bahasa</translation>
    </message>
    <message>
        <source>Connection type</source>
        <translation>Jenis sambungan</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Bahasa</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Tetapan</translation>
    </message>
    <message>
        <source>Сonnection log</source>
        <translation>Log sambungan</translation>
    </message>
</context>
<context>
    <name>SettingsController</name>
    <message>
        <source>Auth code is empty</source>
        <translation>Kod pengesahan kosong</translation>
    </message>
    <message>
        <source>The code is incorrect or has expired</source>
        <translation>Kod tidak betul atau telah tamat tempoh</translation>
    </message>
</context>
<context>
    <name>SettingsPopup</name>
    <message>
        <source>Set</source>
        <translation>Tetapkan</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Buy</source>
        <translation>Beli</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Sambung</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Putuskan sambungan</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Sembunyi</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Keluar</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Tetapan</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Tunjuk</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Sokongan</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Lost Internet connection. Please check your connection settings and reconnect.</source>
        <translation>Sambungan Internet terputus. Sila semak tetapan sambungan anda dan sambung semula.</translation>
    </message>
</context>
</TS>
