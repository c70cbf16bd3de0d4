<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>StringConstants</name>
    <message>
        <source>MY ACCOUNT</source>
        <translation>MEIN KONTO</translation>
    </message>
    <message>
        <source>HELP</source>
        <translation>HILFE</translation>
    </message>
    <message>
        <source>Incorrect username or password. Please check your details and try again.</source>
        <translation>Benutzername oder Passwort falsch. Bitte prüfe deine Angaben und versuche es erneut.</translation>
    </message>
    <message>
        <source>Is required!</source>
        <translation>ist erforderlich!</translation>
    </message>
    <message>
        <source>Please enter a valid</source>
        <translation>Bitte gib einen gültigen Wert ein:</translation>
    </message>
    <message>
        <source>Your final step</source>
        <translation>Dein letzter Schritt</translation>
    </message>
    <message>
        <source>Logout second device</source>
        <translation>Bitte melde ein anderes Gerät ab</translation>
    </message>
    <message>
        <source>Channels download</source>
        <translation>Sender werden geladen</translation>
    </message>
    <message>
        <source>Channels schedule download</source>
        <translation>Programmdaten werden geladen</translation>
    </message>
    <message>
        <source>New version dowload</source>
        <translation>Neue Version wird geladen</translation>
    </message>
    <message>
        <source>Tv Player not available</source>
        <translation>TV-Player nicht verfügbar</translation>
    </message>
    <message>
        <source>Tv Guide is not available</source>
        <translation>TV-Programm ist nicht verfügbar</translation>
    </message>
    <message>
        <source>Not implemented yet</source>
        <translation>Noch nicht verfügbar</translation>
    </message>
    <message>
        <source>DISABLED</source>
        <translation>AUS</translation>
    </message>
    <message>
        <source>HOURS</source>
        <translation>STUNDEN</translation>
    </message>
    <message>
        <source>Not available for now</source>
        <translation>Derzeit nicht verfügbar</translation>
    </message>
    <message>
        <source>was selected as Favorite</source>
        <translation>wurde als Favorit gewählt</translation>
    </message>
    <message>
        <source>Playing on</source>
        <translation>Wiedergabe auf</translation>
    </message>
    <message>
        <source>device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>cast_title_active_session</source>
        <translation>Übertragung läuft</translation>
    </message>
    <message>
        <source>cast_title_inactive_session</source>
        <translation>Auf ein Gerät übertragen</translation>
    </message>
    <message>
        <source>Server connection error</source>
        <translation>Keine Verbindung zum Server</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favoriten</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Registrieren</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Aus</translation>
    </message>
</context>
<context>
    <name>Ui</name>
    <message>
        <source>Connecting…</source>
        <translation>Verbindung wird hergestellt…</translation>
    </message>
    <message>
        <source>The keyring is locked, so the saved sign-in cannot be read. Unlock it and restart, or sign in again.</source>
        <translation>Der Schlüsselbund ist gesperrt, die gespeicherte Anmeldung kann nicht gelesen werden. Entsperren Sie ihn und starten Sie neu, oder melden Sie sich erneut an.</translation>
    </message>
    <message>
        <source>Search programmes</source>
        <translation>Sendungen suchen</translation>
    </message>
    <message>
        <source>Programme title</source>
        <translation>Titel der Sendung</translation>
    </message>
    <message>
        <source>No programme found.</source>
        <translation>Keine Sendung gefunden.</translation>
    </message>
    <message>
        <source>Channel groups</source>
        <translation>Sendergruppen</translation>
    </message>
    <message>
        <source>EPG is not available</source>
        <translation>EPG ist nicht verfügbar</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>This group has no channels.</source>
        <translation>Diese Gruppe enthält keine Sender.</translation>
    </message>
    <message>
        <source>Account information</source>
        <translation>Kontoinformationen</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation>ALLE</translation>
    </message>
    <message>
        <source>All channels</source>
        <translation>Alle Sender</translation>
    </message>
    <message>
        <source>App version</source>
        <translation>App-Version</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Back: home · Menu or →: guide</source>
        <translation>Zurück: Start · Menü oder →: Programm</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Create an account</source>
        <translation>Konto erstellen</translation>
    </message>
    <message>
        <source>Create your account on the service&apos;s web site, then come back and continue.</source>
        <translation>Erstelle dein Konto auf der Website des Dienstes, komm dann zurück und fahre fort.</translation>
    </message>
    <message>
        <source>Sign in with the account you just made in the app.</source>
        <translation>Melde dich mit dem Konto an, das du gerade in der App erstellt hast.</translation>
    </message>
    <message>
        <source>Device address</source>
        <translation>Geräteadresse</translation>
    </message>
    <message>
        <source>Diagnostics</source>
        <translation>Diagnose</translation>
    </message>
    <message>
        <source>Expires</source>
        <translation>Gültig bis</translation>
    </message>
    <message>
        <source>F1 opens the console anywhere in the app.</source>
        <translation>F1 öffnet überall in der App die Konsole.</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Gruppen</translation>
    </message>
    <message>
        <source>Headlines</source>
        <translation>Schlagzeilen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Key log</source>
        <translation>Tastenprotokoll</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Reconnecting…</source>
        <translation>Verbindung wird wiederhergestellt…</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Auflösung</translation>
    </message>
    <message>
        <source>Codec</source>
        <translation>Codec</translation>
    </message>
    <message>
        <source>Frame rate</source>
        <translation>Bildrate</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Bitrate</translation>
    </message>
    <message>
        <source>Buffered</source>
        <translation>Gepuffert</translation>
    </message>
    <message>
        <source>Dropped frames</source>
        <translation>Verlorene Bilder</translation>
    </message>
    <message>
        <source>Live preview</source>
        <translation>Live-Vorschau</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmeldename</translation>
    </message>
    <message>
        <source>My account</source>
        <translation>Mein Konto</translation>
    </message>
    <message>
        <source>News</source>
        <translation>Nachrichten</translation>
    </message>
    <message>
        <source>No channel playing</source>
        <translation>Kein Sender aktiv</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Open settings</source>
        <translation>Einstellungen öffnen</translation>
    </message>
    <message>
        <source>Package</source>
        <translation>Paket</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Pictures and videos of the news feed appear here.</source>
        <translation>Bilder und Videos des Nachrichten-Feeds erscheinen hier.</translation>
    </message>
    <message>
        <source>Press a key</source>
        <translation>Drücke eine Taste</translation>
    </message>
    <message>
        <source>Programme details appear here.</source>
        <translation>Sendungsdetails erscheinen hier.</translation>
    </message>
    <message>
        <source>Recordings</source>
        <translation>Aufnahmen</translation>
    </message>
    <message>
        <source>Region</source>
        <translation>Region</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Registrieren</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Sign in on this device with the account you just made.</source>
        <translation>Melde dich auf diesem Gerät mit dem eben erstellten Konto an.</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Hide list</source>
        <translation>Liste ausblenden</translation>
    </message>
    <message>
        <source>Cast</source>
        <translation>Streamen</translation>
    </message>
    <message>
        <source>No channels</source>
        <translation>Keine Sender</translation>
    </message>
    <message>
        <source>Hold OK on a channel to add it</source>
        <translation>Zum Hinzufügen OK gedrückt halten</translation>
    </message>
    <message>
        <source>Touch and hold a channel to add it</source>
        <translation>Zum Hinzufügen Sender lang drücken</translation>
    </message>
    <message>
        <source>TV guide</source>
        <translation>TV-Programm</translation>
    </message>
    <message>
        <source>Update interval</source>
        <translation>Aktualisierungsintervall</translation>
    </message>
    <message>
        <source>Use the user name and password of your account.</source>
        <translation>Verwende Benutzername und Passwort deines Kontos.</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Watch now</source>
        <translation>Jetzt ansehen</translation>
    </message>
    <message>
        <source>Your final step</source>
        <translation>Dein letzter Schritt</translation>
    </message>
    <message>
        <source>← Menu</source>
        <translation>← Menü</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>Looking for devices…</source>
        <translation>Geräte werden gesucht…</translation>
    </message>
    <message>
        <source>No cast devices found</source>
        <translation>Keine Geräte gefunden</translation>
    </message>
    <message>
        <source>The receiver could not play this channel</source>
        <translation>Das Gerät konnte diesen Sender nicht abspielen</translation>
    </message>
    <message>
        <source>The security certificate of %1 has changed since the last time</source>
        <translation>Das Sicherheitszertifikat von %1 hat sich seit dem letzten Mal geändert</translation>
    </message>
    <message>
        <source>Channels and the guide are downloaded again once they are older than the update interval.</source>
        <translation>Sender und Programmführer werden neu geladen, sobald sie älter als das Aktualisierungsintervall sind.</translation>
    </message>
    <message>
        <source>‹ Back</source>
        <translation>‹ Zurück</translation>
    </message>
    <message>
        <source>Could not connect to %1</source>
        <translation>Keine Verbindung zu %1</translation>
    </message>
    <message>
        <source>The connection to %1 ended</source>
        <translation>Die Verbindung zu %1 wurde beendet</translation>
    </message>
    <message>
        <source>A new version is available</source>
        <translation>Eine neue Version ist verfügbar</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Version %1 is installed. It starts the next time you open the app.</source>
        <translation>Version %1 ist installiert. Sie startet beim nächsten Öffnen der App.</translation>
    </message>
    <message>
        <source>The update package could not be verified. It was deleted and nothing was installed.</source>
        <translation>Das Aktualisierungspaket konnte nicht geprüft werden. Es wurde gelöscht, nichts wurde installiert.</translation>
    </message>
    <message>
        <source>The update could not be installed.</source>
        <translation>Die Aktualisierung konnte nicht installiert werden.</translation>
    </message>
</context>
</TS>
