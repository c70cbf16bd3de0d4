<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>StringConstants</name>
    <message>
        <source>MY ACCOUNT</source>
        <translation>MON COMPTE</translation>
    </message>
    <message>
        <source>HELP</source>
        <translation>AIDE</translation>
    </message>
    <message>
        <source>Incorrect username or password. Please check your details and try again.</source>
        <translation>Nom d&apos;utilisateur ou mot de passe incorrect. Vérifiez vos informations et réessayez.</translation>
    </message>
    <message>
        <source>Is required!</source>
        <translation>est obligatoire !</translation>
    </message>
    <message>
        <source>Please enter a valid</source>
        <translation>Veuillez saisir un(e) valide :</translation>
    </message>
    <message>
        <source>Your final step</source>
        <translation>Votre dernière étape</translation>
    </message>
    <message>
        <source>Logout second device</source>
        <translation>Déconnectez un autre appareil</translation>
    </message>
    <message>
        <source>Channels download</source>
        <translation>Téléchargement des chaînes</translation>
    </message>
    <message>
        <source>Channels schedule download</source>
        <translation>Téléchargement du programme TV</translation>
    </message>
    <message>
        <source>New version dowload</source>
        <translation>Téléchargement de la nouvelle version</translation>
    </message>
    <message>
        <source>Tv Player not available</source>
        <translation>Lecteur TV indisponible</translation>
    </message>
    <message>
        <source>Tv Guide is not available</source>
        <translation>Le guide TV n&apos;est pas disponible</translation>
    </message>
    <message>
        <source>Not implemented yet</source>
        <translation>Pas encore disponible</translation>
    </message>
    <message>
        <source>DISABLED</source>
        <translation>DÉSACTIVÉ</translation>
    </message>
    <message>
        <source>HOURS</source>
        <translation>HEURES</translation>
    </message>
    <message>
        <source>Not available for now</source>
        <translation>Indisponible pour le moment</translation>
    </message>
    <message>
        <source>was selected as Favorite</source>
        <translation>a été ajoutée aux favoris</translation>
    </message>
    <message>
        <source>Playing on</source>
        <translation>Lecture sur</translation>
    </message>
    <message>
        <source>device</source>
        <translation>appareil</translation>
    </message>
    <message>
        <source>cast_title_active_session</source>
        <translation>Diffusion en cours</translation>
    </message>
    <message>
        <source>cast_title_inactive_session</source>
        <translation>Diffuser sur un appareil</translation>
    </message>
    <message>
        <source>Server connection error</source>
        <translation>Erreur de connexion au serveur</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favoris</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>S&apos;inscrire</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Activé</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Désactivé</translation>
    </message>
</context>
<context>
    <name>Ui</name>
    <message>
        <source>Connecting…</source>
        <translation>Connexion en cours…</translation>
    </message>
    <message>
        <source>The keyring is locked, so the saved sign-in cannot be read. Unlock it and restart, or sign in again.</source>
        <translation>Le trousseau est verrouillé : la connexion enregistrée ne peut pas être lue. Déverrouillez-le et redémarrez, ou reconnectez-vous.</translation>
    </message>
    <message>
        <source>Search programmes</source>
        <translation>Rechercher des programmes</translation>
    </message>
    <message>
        <source>Programme title</source>
        <translation>Titre du programme</translation>
    </message>
    <message>
        <source>No programme found.</source>
        <translation>Aucun programme trouvé.</translation>
    </message>
    <message>
        <source>Channel groups</source>
        <translation>Groupes de chaînes</translation>
    </message>
    <message>
        <source>EPG is not available</source>
        <translation>Le guide n'est pas disponible</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Accueil</translation>
    </message>
    <message>
        <source>This group has no channels.</source>
        <translation>Ce groupe ne contient aucune chaîne.</translation>
    </message>
    <message>
        <source>Account information</source>
        <translation>Informations du compte</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation>TOUTES</translation>
    </message>
    <message>
        <source>All channels</source>
        <translation>Toutes les chaînes</translation>
    </message>
    <message>
        <source>App version</source>
        <translation>Version de l&apos;application</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Back: home · Menu or →: guide</source>
        <translation>Retour : accueil · Menu ou → : guide</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>Create an account</source>
        <translation>Créer un compte</translation>
    </message>
    <message>
        <source>Create your account on the service&apos;s web site, then come back and continue.</source>
        <translation>Créez votre compte sur le site du service, puis revenez et continuez.</translation>
    </message>
    <message>
        <source>Sign in with the account you just made in the app.</source>
        <translation>Connectez-vous avec le compte que vous venez de créer dans l&apos;application.</translation>
    </message>
    <message>
        <source>Device address</source>
        <translation>Adresse de l&apos;appareil</translation>
    </message>
    <message>
        <source>Diagnostics</source>
        <translation>Diagnostic</translation>
    </message>
    <message>
        <source>Expires</source>
        <translation>Expire le</translation>
    </message>
    <message>
        <source>F1 opens the console anywhere in the app.</source>
        <translation>F1 ouvre la console partout dans l&apos;application.</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Plein écran</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Groupes</translation>
    </message>
    <message>
        <source>Headlines</source>
        <translation>Titres</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Key log</source>
        <translation>Journal des touches</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Reconnecting…</source>
        <translation>Reconnexion…</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Résolution</translation>
    </message>
    <message>
        <source>Codec</source>
        <translation>Codec</translation>
    </message>
    <message>
        <source>Frame rate</source>
        <translation>Images/s</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Débit</translation>
    </message>
    <message>
        <source>Buffered</source>
        <translation>En mémoire</translation>
    </message>
    <message>
        <source>Dropped frames</source>
        <translation>Images perdues</translation>
    </message>
    <message>
        <source>Live preview</source>
        <translation>Aperçu en direct</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Identifiant</translation>
    </message>
    <message>
        <source>My account</source>
        <translation>Mon compte</translation>
    </message>
    <message>
        <source>News</source>
        <translation>Actualités</translation>
    </message>
    <message>
        <source>No channel playing</source>
        <translation>Aucune chaîne en cours</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>Open settings</source>
        <translation>Ouvrir les réglages</translation>
    </message>
    <message>
        <source>Package</source>
        <translation>Forfait</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Pictures and videos of the news feed appear here.</source>
        <translation>Les images et vidéos du fil d&apos;actualités s&apos;affichent ici.</translation>
    </message>
    <message>
        <source>Press a key</source>
        <translation>Appuyez sur une touche</translation>
    </message>
    <message>
        <source>Programme details appear here.</source>
        <translation>Les détails du programme s&apos;affichent ici.</translation>
    </message>
    <message>
        <source>Recordings</source>
        <translation>Enregistrements</translation>
    </message>
    <message>
        <source>Region</source>
        <translation>Région</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>S&apos;inscrire</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Sign in on this device with the account you just made.</source>
        <translation>Connectez-vous sur cet appareil avec le compte que vous venez de créer.</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>Se déconnecter</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Assistance</translation>
    </message>
    <message>
        <source>Hide list</source>
        <translation>Masquer la liste</translation>
    </message>
    <message>
        <source>Cast</source>
        <translation>Caster</translation>
    </message>
    <message>
        <source>No channels</source>
        <translation>Aucune chaîne</translation>
    </message>
    <message>
        <source>Hold OK on a channel to add it</source>
        <translation>Maintenez OK pour ajouter une chaîne</translation>
    </message>
    <message>
        <source>Touch and hold a channel to add it</source>
        <translation>Appui long pour ajouter une chaîne</translation>
    </message>
    <message>
        <source>TV guide</source>
        <translation>Guide TV</translation>
    </message>
    <message>
        <source>Update interval</source>
        <translation>Intervalle de mise à jour</translation>
    </message>
    <message>
        <source>Use the user name and password of your account.</source>
        <translation>Utilisez le nom d&apos;utilisateur et le mot de passe de votre compte.</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>Watch now</source>
        <translation>Regarder</translation>
    </message>
    <message>
        <source>Your final step</source>
        <translation>Votre dernière étape</translation>
    </message>
    <message>
        <source>← Menu</source>
        <translation>← Menu</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 sur %2</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Déconnecter</translation>
    </message>
    <message>
        <source>Looking for devices…</source>
        <translation>Recherche d’appareils…</translation>
    </message>
    <message>
        <source>No cast devices found</source>
        <translation>Aucun appareil trouvé</translation>
    </message>
    <message>
        <source>The receiver could not play this channel</source>
        <translation>L’appareil n’a pas pu lire cette chaîne</translation>
    </message>
    <message>
        <source>The security certificate of %1 has changed since the last time</source>
        <translation>Le certificat de sécurité de %1 a changé depuis la dernière fois</translation>
    </message>
    <message>
        <source>Channels and the guide are downloaded again once they are older than the update interval.</source>
        <translation>Les chaînes et le guide sont téléchargés à nouveau dès qu'ils sont plus anciens que l'intervalle de mise à jour.</translation>
    </message>
    <message>
        <source>‹ Back</source>
        <translation>‹ Retour</translation>
    </message>
    <message>
        <source>Could not connect to %1</source>
        <translation>Impossible de se connecter à %1</translation>
    </message>
    <message>
        <source>The connection to %1 ended</source>
        <translation>La connexion à %1 est terminée</translation>
    </message>
    <message>
        <source>A new version is available</source>
        <translation>Une nouvelle version est disponible</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Version %1 is installed. It starts the next time you open the app.</source>
        <translation>La version %1 est installée. Elle démarrera à la prochaine ouverture de l'application.</translation>
    </message>
    <message>
        <source>The update package could not be verified. It was deleted and nothing was installed.</source>
        <translation>Le paquet de mise à jour n'a pas pu être vérifié. Il a été supprimé et rien n'a été installé.</translation>
    </message>
    <message>
        <source>The update could not be installed.</source>
        <translation>La mise à jour n'a pas pu être installée.</translation>
    </message>
</context>
</TS>
