<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sw">
<context>
    <name>Activation</name>
    <message>
        <source>Activation code</source>
        <translation>Msimbo wa kuwezesha</translation>
    </message>
    <message>
        <source>Auto-launch: the app will run automatically at startup.</source>
        <translation>Kujiwasha kiotomatiki: programu itaanza yenyewe kompyuta inapowashwa.</translation>
    </message>
    <message>
        <source>Autorun</source>
        <translation>Anza kiotomatiki</translation>
    </message>
    <message>
        <source>Buy</source>
        <translation>Nunua</translation>
    </message>
    <message>
        <source>Enter your code to start.</source>
        <translation>Weka msimbo wako ili kuanza.</translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Ingia</translation>
    </message>
    <message>
        <source>Remember</source>
        <translation>Kumbuka</translation>
    </message>
    <message>
        <source>Remember me: your access code will be stored safely on your computer. You won&apos;t have to enter it again while logging in.</source>
        <translation>Nikumbuke: msimbo wako wa ufikiaji utahifadhiwa kwa usalama kwenye kompyuta yako. Hutahitaji kuuweka tena unapoingia.</translation>
    </message>
</context>
<context>
    <name>CodeInfo</name>
    <message numerus="yes">
        <source>%n day(s)</source>
        <translation>
            <numerusform>siku %n</numerusform>
            <numerusform>siku %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>saa %n</numerusform>
            <numerusform>saa %n</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Connect</name>
    <message>
        <source>App link</source>
        <translation>Kiungo cha programu</translation>
    </message>
    <message>
        <source>Code copied to clipboard</source>
        <translation>Msimbo umenakiliwa kwenye ubao wa kunakili</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Muunganisho</translation>
    </message>
    <message>
        <source>Do you really want to log out?</source>
        <translation>Je, kweli unataka kutoka?</translation>
    </message>
    <message>
        <source>IP address copied to clipboard</source>
        <translation>Anwani ya IP imenakiliwa kwenye ubao wa kunakili</translation>
    </message>
    <message>
        <source>Remaining</source>
        <translation>Muda uliosalia</translation>
    </message>
    <message>
        <source>Select location</source>
        <translation>Chagua eneo</translation>
    </message>
    <message>
        <source>Your IP address</source>
        <translation>Anwani yako ya IP</translation>
    </message>
    <message>
        <source>Your code</source>
        <translation>Msimbo wako</translation>
    </message>
    <message>
        <source>Your location</source>
        <translation>Eneo lako</translation>
    </message>
    <message>
        <source>copied to clipboard</source>
        <translation>kimenakiliwa kwenye ubao wa kunakili</translation>
    </message>
    <message>
        <source>is not secure</source>
        <translation>si salama</translation>
    </message>
    <message>
        <source>is secure</source>
        <translation>ni salama</translation>
    </message>
</context>
<context>
    <name>ConnectButton</name>
    <message>
        <source>Lost Internet connection. Please check your connection settings and reconnect.</source>
        <translation>Muunganisho wa intaneti umepotea. Tafadhali angalia mipangilio ya muunganisho wako kisha uunganishe tena.</translation>
    </message>
</context>
<context>
    <name>ConnectProgressBar</name>
    <message>
        <source>Authenticating</source>
        <translation>Inathibitisha</translation>
    </message>
    <message>
        <source>Configurating</source>
        <translation>Inasanidi</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Inaunganisha</translation>
    </message>
    <message>
        <source>Preparing</source>
        <translation>Inaandaa</translation>
    </message>
</context>
<context>
    <name>ConnectTip</name>
    <message>
        <source>Tap to connect</source>
        <translation>Gusa ili kuunganisha</translation>
    </message>
</context>
<context>
    <name>CurrentServer</name>
    <message>
        <source>Recommended</source>
        <translation>Inapendekezwa</translation>
    </message>
</context>
<context>
    <name>TarnDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Ghairi</translation>
    </message>
</context>
<context>
    <name>TarnTextField</name>
    <message>
        <source>Copy</source>
        <translation>Nakili</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Bandika</translation>
    </message>
</context>
<context>
    <name>LoadingSplashScreen</name>
    <message>
        <source>Enjoy no ads or time limits, and connect securely to 100+ locations with Premium</source>
        <translation>Furahia bila matangazo wala vikomo vya muda, na uunganishe kwa usalama kwenye maeneo 100+ ukitumia Premium</translation>
    </message>
    <message>
        <source>Surf the web</source>
        <translation>Vinjari mtandao</translation>
    </message>
    <message>
        <source>securily</source>
        <translation>kwa usalama</translation>
    </message>
</context>
<context>
    <name>Logs</name>
    <message>
        <source>Connection Log</source>
        <translation>Kumbukumbu za muunganisho</translation>
    </message>
    <message>
        <source>Connection log</source>
        <translation>Kumbukumbu za muunganisho</translation>
    </message>
    <message>
        <source>Text file (.txt)</source>
        <translation>Faili ya maandishi (.txt)</translation>
    </message>
    <message>
        <source>copied to clipboard</source>
        <translation>zimenakiliwa kwenye ubao wa kunakili</translation>
    </message>
    <message>
        <source>exported to a text file</source>
        <translation>zimehamishiwa kwenye faili ya maandishi</translation>
    </message>
</context>
<context>
    <name>SelectMode</name>
    <message>
        <source>Favourite</source>
        <translation>Vipendwa</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Bila malipo</translation>
    </message>
</context>
<context>
    <name>SelectServer</name>
    <message>
        <source>Select server</source>
        <translation>Chagua seva</translation>
    </message>
</context>
<context>
    <name>ServerDelegate</name>
    <message>
        <source>Optimal</source>
        <translation>Bora zaidi</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>Inapendekezwa</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Change language</source>
        <translation>Badilisha lugha</translation>
    </message>
    <message>
        <source>Connection type</source>
        <translation>Aina ya muunganisho</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lugha</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Mipangilio</translation>
    </message>
    <message>
        <source>Сonnection log</source>
        <translation>Kumbukumbu za muunganisho</translation>
    </message>
</context>
<context>
    <name>SettingsController</name>
    <message>
        <source>Auth code is empty</source>
        <translation>Msimbo wa uthibitishaji ni tupu</translation>
    </message>
    <message>
        <source>The code is incorrect or has expired</source>
        <translation>Msimbo si sahihi au muda wake umeisha</translation>
    </message>
</context>
<context>
    <name>SettingsPopup</name>
    <message>
        <source>Set</source>
        <translation>Weka</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Buy</source>
        <translation>Nunua</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Unganisha</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Tenganisha</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ficha</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Ondoka</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Mipangilio</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Onyesha</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Usaidizi</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Lost Internet connection. Please check your connection settings and reconnect.</source>
        <translation>Muunganisho wa intaneti umepotea. Tafadhali angalia mipangilio ya muunganisho wako kisha uunganishe tena.</translation>
    </message>
</context>
</TS>
