<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>Activation</name>
    <message>
        <source>Activation code</source>
        <translation>Code d&apos;activation</translation>
    </message>
    <message>
        <source>Auto-launch: the app will run automatically at startup.</source>
        <translation>Lancement automatique : l&apos;application se lancera automatiquement au démarrage de l&apos;ordinateur.</translation>
    </message>
    <message>
        <source>Autorun</source>
        <translation>Lancement auto</translation>
    </message>
    <message>
        <source>Buy</source>
        <translation>Acheter</translation>
    </message>
    <message>
        <source>Enter your code to start.</source>
        <translation>Saisissez votre code pour commencer.</translation>
    </message>
    <message>
        <source></source>
        <translation></translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>Remember</source>
        <translation>Se souvenir</translation>
    </message>
    <message>
        <source>Remember me: your access code will be stored safely on your computer. You won&apos;t have to enter it again while logging in.</source>
        <translation>Se souvenir de moi : votre code d&apos;accès sera enregistré en toute sécurité sur votre ordinateur. Vous n&apos;aurez plus à le saisir lors de la connexion.</translation>
    </message>
</context>
<context>
    <name>CodeInfo</name>
    <message numerus="yes">
        <source>%n day(s)</source>
        <translation>
            <numerusform>%n jour</numerusform>
            <numerusform>%n jours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n heure</numerusform>
            <numerusform>%n heures</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Connect</name>
    <message>
        <source>App link</source>
        <translation>Lien de l&apos;application</translation>
    </message>
    <message>
        <source>Code copied to clipboard</source>
        <translation>Code copié dans le presse-papiers</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Do you really want to log out?</source>
        <translation>Voulez-vous vraiment vous déconnecter ?</translation>
    </message>
    <message>
        <source>IP address copied to clipboard</source>
        <translation>Adresse IP copiée dans le presse-papiers</translation>
    </message>
    <message>
        <source>Remaining</source>
        <translation>Temps restant</translation>
    </message>
    <message>
        <source>Select location</source>
        <translation>Choisir un emplacement</translation>
    </message>
    <message>
        <source>Your IP address</source>
        <translation>Votre adresse IP</translation>
    </message>
    <message>
        <source>Your code</source>
        <translation>Votre code</translation>
    </message>
    <message>
        <source>Your location</source>
        <translation>Votre emplacement</translation>
    </message>
    <message>
        <source>copied to clipboard</source>
        <translation>copié dans le presse-papiers</translation>
    </message>
    <message>
        <source>is not secure</source>
        <translation>non sécurisée</translation>
    </message>
    <message>
        <source>is secure</source>
        <translation>sécurisée</translation>
    </message>
</context>
<context>
    <name>ConnectButton</name>
    <message>
        <source>Lost Internet connection. Please check your connection settings and reconnect.</source>
        <translation>Connexion Internet perdue. Veuillez vérifier vos paramètres de connexion et vous reconnecter.</translation>
    </message>
</context>
<context>
    <name>ConnectProgressBar</name>
    <message>
        <source>Authenticating</source>
        <translation>Authentification</translation>
    </message>
    <message>
        <source>Configurating</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Preparing</source>
        <translation>Préparation</translation>
    </message>
</context>
<context>
    <name>ConnectTip</name>
    <message>
        <source>Tap to connect</source>
        <translation>Appuyez pour vous connecter</translation>
    </message>
</context>
<context>
    <name>CurrentServer</name>
    <message>
        <source>Recommended</source>
        <translation>Recommandé</translation>
    </message>
</context>
<context>
    <name>TarnDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>TarnTextField</name>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
</context>
<context>
    <name>LoadingSplashScreen</name>
    <message>
        <source>Enjoy no ads or time limits, and connect securely to 100+ locations with Premium</source>
        <translation>Profitez de Premium sans publicité ni limite de temps, et connectez-vous en toute sécurité à plus de 100 emplacements</translation>
    </message>
    <message>
        <source>Surf the web</source>
        <translation>Naviguez sur le web</translation>
    </message>
    <message>
        <source>securily</source>
        <translation>en toute sécurité</translation>
    </message>
</context>
<context>
    <name>Logs</name>
    <message>
        <source>Connection Log</source>
        <translation>Journal de connexion</translation>
    </message>
    <message>
        <source>Connection log</source>
        <translation>Journal de connexion</translation>
    </message>
    <message>
        <source>Text file (.txt)</source>
        <translation>Fichier texte (.txt)</translation>
    </message>
    <message>
        <source>copied to clipboard</source>
        <translation>copié dans le presse-papiers</translation>
    </message>
    <message>
        <source>exported to a text file</source>
        <translation>exporté dans un fichier texte</translation>
    </message>
</context>
<context>
    <name>SelectMode</name>
    <message>
        <source>Favourite</source>
        <translation>Favoris</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Gratuits</translation>
    </message>
</context>
<context>
    <name>SelectServer</name>
    <message>
        <source>Select server</source>
        <translation>Choisir un serveur</translation>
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
        <translation>Recommandé</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Change language</source>
        <translation>Changer de langue</translation>
    </message>
    <message>
        <source>Connection type</source>
        <translation>Type de connexion</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Сonnection log</source>
        <translation>Journal de connexion</translation>
    </message>
</context>
<context>
    <name>SettingsController</name>
    <message>
        <source>Auth code is empty</source>
        <translation>Le code d&apos;authentification est vide</translation>
    </message>
    <message>
        <source>The code is incorrect or has expired</source>
        <translation>Le code est incorrect ou a expiré</translation>
    </message>
</context>
<context>
    <name>SettingsPopup</name>
    <message>
        <source>Set</source>
        <translation>Appliquer</translation>
    </message>
</context>
<context>
    <name>SystemTray</name>
    <message>
        <source>Buy</source>
        <translation>Acheter</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Se déconnecter</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Assistance</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Lost Internet connection. Please check your connection settings and reconnect.</source>
        <translation>Connexion Internet perdue. Veuillez vérifier vos paramètres de connexion et vous reconnecter.</translation>
    </message>
</context>
</TS>
