<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="id">
<context>
    <name>Activation</name>
    <message>
        <source>Activation code</source>
        <translation>Kode aktivasi</translation>
    </message>
    <message>
        <source>Auto-launch: the app will run automatically at startup.</source>
        <translation>Jalankan otomatis: aplikasi akan berjalan secara otomatis saat komputer dinyalakan.</translation>
    </message>
    <message>
        <source>Autorun</source>
        <translation>Jalankan otomatis</translation>
    </message>
    <message>
        <source>Buy</source>
        <translation>Beli</translation>
    </message>
    <message>
        <source>Enter your code to start.</source>
        <translation>Masukkan kode Anda untuk memulai.</translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Masuk</translation>
    </message>
    <message>
        <source>Remember</source>
        <translation>Ingat</translation>
    </message>
    <message>
        <source>Remember me: your access code will be stored safely on your computer. You won&apos;t have to enter it again while logging in.</source>
        <translation>Ingat saya: kode akses Anda akan disimpan dengan aman di komputer Anda. Anda tidak perlu memasukkannya lagi saat masuk.</translation>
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
        <translation>Tautan aplikasi</translation>
    </message>
    <message>
        <source>Code copied to clipboard</source>
        <translation>Kode disalin ke papan klip</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Koneksi</translation>
    </message>
    <message>
        <source>Do you really want to log out?</source>
        <translation>Apakah Anda yakin ingin keluar?</translation>
    </message>
    <message>
        <source>IP address copied to clipboard</source>
        <translation>Alamat IP disalin ke papan klip</translation>
    </message>
    <message>
        <source>Remaining</source>
        <translation>Sisa waktu</translation>
    </message>
    <message>
        <source>Select location</source>
        <translation>Pilih lokasi</translation>
    </message>
    <message>
        <source>Your IP address</source>
        <translation>Alamat IP Anda</translation>
    </message>
    <message>
        <source>Your code</source>
        <translation>Kode Anda</translation>
    </message>
    <message>
        <source>Your location</source>
        <translation>Lokasi Anda</translation>
    </message>
    <message>
        <source>copied to clipboard</source>
        <translation>disalin ke papan klip</translation>
    </message>
    <message>
        <source>is not secure</source>
        <translation>tidak aman</translation>
    </message>
    <message>
        <source>is secure</source>
        <translation>aman</translation>
    </message>
</context>
<context>
    <name>ConnectButton</name>
    <message>
        <source>Lost Internet connection. Please check your connection settings and reconnect.</source>
        <translation>Koneksi internet terputus. Periksa pengaturan koneksi Anda, lalu sambungkan kembali.</translation>
    </message>
</context>
<context>
    <name>ConnectProgressBar</name>
    <message>
        <source>Authenticating</source>
        <translation>Mengautentikasi</translation>
    </message>
    <message>
        <source>Configurating</source>
        <translation>Mengonfigurasi</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Menghubungkan</translation>
    </message>
    <message>
        <source>Preparing</source>
        <translation>Menyiapkan</translation>
    </message>
</context>
<context>
    <name>ConnectTip</name>
    <message>
        <source>Tap to connect</source>
        <translation>Ketuk untuk terhubung</translation>
    </message>
</context>
<context>
    <name>CurrentServer</name>
    <message>
        <source>Recommended</source>
        <translation>Direkomendasikan</translation>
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
        <translation>Tempel</translation>
    </message>
</context>
<context>
    <name>LoadingSplashScreen</name>
    <message>
        <source>Enjoy no ads or time limits, and connect securely to 100+ locations with Premium</source>
        <translation>Nikmati tanpa iklan atau batas waktu, dan terhubung dengan aman ke 100+ lokasi dengan Premium</translation>
    </message>
    <message>
        <source>Surf the web</source>
        <translation>Jelajahi web</translation>
    </message>
    <message>
        <source>securily</source>
        <translation>dengan aman</translation>
    </message>
</context>
<context>
    <name>Logs</name>
    <message>
        <source>Connection Log</source>
        <translation>Log koneksi</translation>
    </message>
    <message>
        <source>Connection log</source>
        <translation>Log koneksi</translation>
    </message>
    <message>
        <source>Text file (.txt)</source>
        <translation>File teks (.txt)</translation>
    </message>
    <message>
        <source>copied to clipboard</source>
        <translation>disalin ke papan klip</translation>
    </message>
    <message>
        <source>exported to a text file</source>
        <translation>diekspor ke file teks</translation>
    </message>
</context>
<context>
    <name>SelectMode</name>
    <message>
        <source>Favourite</source>
        <translation>Favorit</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Gratis</translation>
    </message>
</context>
<context>
    <name>SelectServer</name>
    <message>
        <source>Select server</source>
        <translation>Pilih server</translation>
    </message>
</context>
<context>
    <name>ServerDelegate</name>
    <message>
        <source>Optimal</source>
        <translation>Optimal</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>Direkomendasikan</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Change language</source>
        <translation>Ubah bahasa</translation>
    </message>
    <message>
        <source>Connection type</source>
        <translation>Jenis koneksi</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Bahasa</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Pengaturan</translation>
    </message>
    <message>
        <source>Сonnection log</source>
        <translation>Log koneksi</translation>
    </message>
</context>
<context>
    <name>SettingsController</name>
    <message>
        <source>Auth code is empty</source>
        <translation>Kode autentikasi kosong</translation>
    </message>
    <message>
        <source>The code is incorrect or has expired</source>
        <translation>Kode salah atau sudah kedaluwarsa</translation>
    </message>
</context>
<context>
    <name>SettingsPopup</name>
    <message>
        <source>Set</source>
        <translation>Terapkan</translation>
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
        <translation>Hubungkan</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Putuskan</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Sembunyikan</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Keluar</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Pengaturan</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Tampilkan</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Dukungan</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Lost Internet connection. Please check your connection settings and reconnect.</source>
        <translation>Koneksi internet terputus. Periksa pengaturan koneksi Anda, lalu sambungkan kembali.</translation>
    </message>
</context>
</TS>
