<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fil">
<context>
    <name>Activation</name>
    <message>
        <source>Activation code</source>
        <translation>Code sa pag-activate</translation>
    </message>
    <message>
        <source>Auto-launch: the app will run automatically at startup.</source>
        <translation>Awtomatikong pagsisimula: kusang tatakbo ang app sa pagbukas ng computer.</translation>
    </message>
    <message>
        <source>Autorun</source>
        <translation>Awtomatikong simula</translation>
    </message>
    <message>
        <source>Buy</source>
        <translation>Bumili ng</translation>
    </message>
    <message>
        <source>Enter your code to start.</source>
        <translation>Ilagay ang iyong code para makapagsimula.</translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Mag-log in</translation>
    </message>
    <message>
        <source>Remember</source>
        <translation>Tandaan</translation>
    </message>
    <message>
        <source>Remember me: your access code will be stored safely on your computer. You won&apos;t have to enter it again while logging in.</source>
        <translation>Tandaan ako: ligtas na maiimbak ang iyong access code sa iyong computer. Hindi mo na ito kailangang ilagay muli kapag nagla-log in.</translation>
    </message>
</context>
<context>
    <name>CodeInfo</name>
    <message numerus="yes">
        <source>%n day(s)</source>
        <translation>
            <numerusform>%n araw</numerusform>
            <numerusform>%n araw</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n oras</numerusform>
            <numerusform>%n oras</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Connect</name>
    <message>
        <source>App link</source>
        <translation>Link ng app</translation>
    </message>
    <message>
        <source>Code copied to clipboard</source>
        <translation>Nakopya ang code sa clipboard</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Ang koneksyon ay</translation>
    </message>
    <message>
        <source>Do you really want to log out?</source>
        <translation>Gusto mo ba talagang mag-log out?</translation>
    </message>
    <message>
        <source>IP address copied to clipboard</source>
        <translation>Nakopya ang IP address sa clipboard</translation>
    </message>
    <message>
        <source>Remaining</source>
        <translation>Natitira</translation>
    </message>
    <message>
        <source>Select location</source>
        <translation>Pumili ng lokasyon</translation>
    </message>
    <message>
        <source>Your IP address</source>
        <translation>Ang iyong IP address</translation>
    </message>
    <message>
        <source>Your code</source>
        <translation>Ang iyong code</translation>
    </message>
    <message>
        <source>Your location</source>
        <translation>Ang iyong lokasyon</translation>
    </message>
    <message>
        <source>copied to clipboard</source>
        <translation>ay nakopya sa clipboard</translation>
    </message>
    <message>
        <source>is not secure</source>
        <translation>hindi ligtas</translation>
    </message>
    <message>
        <source>is secure</source>
        <translation>ligtas</translation>
    </message>
</context>
<context>
    <name>ConnectButton</name>
    <message>
        <source>Lost Internet connection. Please check your connection settings and reconnect.</source>
        <translation>Nawala ang koneksyon sa Internet. Pakisuri ang mga setting ng iyong koneksyon at kumonekta muli.</translation>
    </message>
</context>
<context>
    <name>ConnectProgressBar</name>
    <message>
        <source>Authenticating</source>
        <translation>Nag-a-authenticate</translation>
    </message>
    <message>
        <source>Configurating</source>
        <translation>Kino-configure</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Kumokonekta</translation>
    </message>
    <message>
        <source>Preparing</source>
        <translation>Naghahanda</translation>
    </message>
</context>
<context>
    <name>ConnectTip</name>
    <message>
        <source>Tap to connect</source>
        <translation>I-tap para kumonekta</translation>
    </message>
</context>
<context>
    <name>CurrentServer</name>
    <message>
        <source>Recommended</source>
        <translation>Inirerekomenda</translation>
    </message>
</context>
<context>
    <name>TarnDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Kanselahin</translation>
    </message>
</context>
<context>
    <name>TarnTextField</name>
    <message>
        <source>Copy</source>
        <translation>Kopyahin</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>I-paste</translation>
    </message>
</context>
<context>
    <name>LoadingSplashScreen</name>
    <message>
        <source>Enjoy no ads or time limits, and connect securely to 100+ locations with Premium</source>
        <translation>Walang ads o limitasyon sa oras, at kumonekta nang ligtas sa 100+ lokasyon gamit ang Premium</translation>
    </message>
    <message>
        <source>Surf the web</source>
        <translation>Mag-surf sa web</translation>
    </message>
    <message>
        <source>securily</source>
        <translation>nang ligtas</translation>
    </message>
</context>
<context>
    <name>Logs</name>
    <message>
        <source>Connection Log</source>
        <translation>Log ng koneksyon</translation>
    </message>
    <message>
        <source>Connection log</source>
        <translation>Log ng koneksyon</translation>
    </message>
    <message>
        <source>Text file (.txt)</source>
        <translation>Text file (.txt)</translation>
    </message>
    <message>
        <source>copied to clipboard</source>
        <translation>ay nakopya sa clipboard</translation>
    </message>
    <message>
        <source>exported to a text file</source>
        <translation>ay na-export sa isang text file</translation>
    </message>
</context>
<context>
    <name>SelectMode</name>
    <message>
        <source>Favourite</source>
        <translation>Paborito</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Libre</translation>
    </message>
</context>
<context>
    <name>SelectServer</name>
    <message>
        <source>Select server</source>
        <translation>Pumili ng server</translation>
    </message>
</context>
<context>
    <name>ServerDelegate</name>
    <message>
        <source>Optimal</source>
        <translation>Pinakamainam</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>Inirerekomenda</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Change language</source>
        <translation>Palitan ang wika</translation>
    </message>
    <message>
        <source>Connection type</source>
        <translation>Uri ng koneksyon</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Wika</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Mga Setting</translation>
    </message>
    <message>
        <source>Сonnection log</source>
        <translation>Log ng koneksyon</translation>
    </message>
</context>
<context>
    <name>SettingsController</name>
    <message>
        <source>Auth code is empty</source>
        <translation>Walang laman ang auth code</translation>
    </message>
    <message>
        <source>The code is incorrect or has expired</source>
        <translation>Mali o expired na ang code</translation>
    </message>
</context>
<context>
    <name>SettingsPopup</name>
    <message>
        <source>Set</source>
        <translation>Itakda</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Buy</source>
        <translation>Bumili</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Kumonekta</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Idiskonekta</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Itago</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Umalis</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Mga Setting</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Ipakita</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Suporta</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Lost Internet connection. Please check your connection settings and reconnect.</source>
        <translation>Nawala ang koneksyon sa Internet. Pakisuri ang mga setting ng iyong koneksyon at kumonekta muli.</translation>
    </message>
</context>
</TS>
