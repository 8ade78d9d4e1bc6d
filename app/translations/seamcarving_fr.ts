<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>KeysHelp</name>
    <message>
        <source>Load a picture (Ctrl+O)</source>
        <translation>Charger une image (Ctrl+O)</translation>
    </message>
    <message>
        <source>Back to the picture as loaded (Ctrl+R)</source>
        <translation>Revenir à l’image telle qu’elle a été chargée (Ctrl+R)</translation>
    </message>
    <message>
        <source>Save the picture as it is now (Ctrl+S)</source>
        <translation>Enregistrer l’image telle qu’elle est maintenant (Ctrl+S)</translation>
    </message>
    <message>
        <source>Columns carved away: drag, or the arrows, Page Up, Page Down and End; Esc stops a long request</source>
        <translation>Colonnes retirées&#xa0;: faites glisser, ou utilisez les flèches, Page préc., Page suiv. et Fin&#xa0;; Échap arrête une longue opération</translation>
    </message>
    <message>
        <source>Rows carved away: drag, or the arrows, Page Up, Page Down and End; Esc stops a long request</source>
        <translation>Lignes retirées&#xa0;: faites glisser, ou utilisez les flèches, Page préc., Page suiv. et Fin&#xa0;; Échap arrête une longue opération</translation>
    </message>
</context>
<context>
    <name>ResizeCommand</name>
    <message>
        <source>A picture of %1 x %2 pixels cannot be made: at least 1 pixel each way is left.</source>
        <translation>Impossible de créer une image de %1 × %2 pixels&#xa0;: il reste au moins 1 pixel dans chaque sens.</translation>
    </message>
    <message numerus="yes">
        <source>A picture of %1 x %2 pixels does not fit in this computer&apos;s memory with the %n frame(s) it holds: at most %3 million pixels can be carved here.</source>
        <translation>
            <numerusform>Une image de %1 × %2 pixels avec son image animée ne tient pas dans la mémoire de cet ordinateur&#xa0;: on peut traiter ici au plus %3 millions de pixels.</numerusform>
            <numerusform>Une image de %1 × %2 pixels avec ses %n images animées ne tient pas dans la mémoire de cet ordinateur&#xa0;: on peut traiter ici au plus %3 millions de pixels.</numerusform>
        </translation>
    </message>
    <message>
        <source>A picture of %1 x %2 pixels does not fit in this computer&apos;s memory with the transparency and depth it holds: at most %3 million pixels can be carved here.</source>
        <translation>Une image de %1 × %2 pixels avec sa transparence et sa profondeur ne tient pas dans la mémoire de cet ordinateur&#xa0;: on peut traiter ici au plus %3 millions de pixels.</translation>
    </message>
    <message>
        <source>A picture of %1 x %2 pixels does not fit in this computer&apos;s memory: at most %3 million pixels can be carved here.</source>
        <translation>Une image de %1 × %2 pixels ne tient pas dans la mémoire de cet ordinateur&#xa0;: on peut traiter ici au plus %3 millions de pixels.</translation>
    </message>
    <message>
        <source>There is not enough memory to make a picture of %1 x %2 pixels from &quot;%3&quot;.</source>
        <translation>La mémoire ne suffit pas pour créer une image de %1 × %2 pixels à partir de «&#xa0;%3&#xa0;».</translation>
    </message>
    <message>
        <source>The resize was cancelled.</source>
        <translation>Le redimensionnement a été annulé.</translation>
    </message>
</context>
<context>
    <name>ResizeMethods</name>
    <message>
        <source>Takes seams out or puts them in, through the parts with the least detail.</source>
        <translation>Retire ou insère des coutures, à travers les parties les moins détaillées.</translation>
    </message>
    <message>
        <source>Narrows or widens every column and row of a grid, the more the less it holds, so that shapes stay whole and straight lines straight.</source>
        <translation>Rétrécit ou élargit chaque colonne et chaque ligne d’une grille, d’autant plus qu’elle contient peu, pour que les formes restent entières et les lignes droites droites.</translation>
    </message>
    <message>
        <source>Takes out the seams that cut no content, trims empty margins and warps the rest.</source>
        <translation>Retire les coutures qui ne coupent aucun contenu, rogne les marges vides et déforme le reste.</translation>
    </message>
</context>
<context>
    <name>TApplication</name>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>&amp;Ne pas enregistrer</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
</context>
<context>
    <name>TCarvingDocument</name>
    <message>
        <source>Carve columns</source>
        <translation>Retirer des colonnes</translation>
    </message>
    <message>
        <source>Carve rows</source>
        <translation>Retirer des lignes</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Réinitialiser</translation>
    </message>
    <message>
        <source>Brush stroke</source>
        <translation>Coup de pinceau</translation>
    </message>
    <message>
        <source>Clear marks</source>
        <translation>Effacer les marques</translation>
    </message>
    <message>
        <source>Protect faces</source>
        <translation>Protéger les visages</translation>
    </message>
    <message>
        <source>Remove object</source>
        <translation>Retirer l’objet</translation>
    </message>
    <message>
        <source>The marked object cannot be removed whole: the picture can get no narrower, and %1 marked pixels are left.</source>
        <translation>L’objet marqué ne peut pas être retiré entièrement&#xa0;: l’image ne peut pas devenir plus étroite, et il reste %1 pixels marqués.</translation>
    </message>
    <message>
        <source>The marked object cannot be removed whole: the picture can get no lower, and %1 marked pixels are left.</source>
        <translation>L’objet marqué ne peut pas être retiré entièrement&#xa0;: l’image ne peut pas devenir moins haute, et il reste %1 pixels marqués.</translation>
    </message>
    <message>
        <source>Forward energy</source>
        <translation>Énergie avant</translation>
    </message>
    <message>
        <source>Gradient energy</source>
        <translation>Énergie du gradient</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>Redimensionner</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Save changes to %1?</source>
        <translation>Enregistrer les modifications de %1&#xa0;?</translation>
    </message>
    <message>
        <source>Nothing is marked for removal: paint over the object with the &quot;Remove&quot; brush first.</source>
        <translation>Rien n’est marqué pour être retiré&#xa0;: peignez d’abord sur l’objet avec le pinceau «&#xa0;Retirer&#xa0;».</translation>
    </message>
    <message>
        <source>No face was found.</source>
        <translation>Aucun visage n’a été trouvé.</translation>
    </message>
    <message numerus="yes">
        <source>%n face(s) were found and protected.</source>
        <translation>
            <numerusform>%n visage a été trouvé et protégé.</numerusform>
            <numerusform>%n visages ont été trouvés et protégés.</numerusform>
        </translation>
    </message>
    <message>
        <source>Undo %1 (Ctrl+Z)</source>
        <translation>Annuler «&#xa0;%1&#xa0;» (Ctrl+Z)</translation>
    </message>
    <message>
        <source>Redo %1 (Ctrl+Shift+Z, Ctrl+Y)</source>
        <translation>Rétablir «&#xa0;%1&#xa0;» (Ctrl+Maj+Z, Ctrl+Y)</translation>
    </message>
    <message>
        <source>Undo the last step (Ctrl+Z)</source>
        <translation>Annuler la dernière étape (Ctrl+Z)</translation>
    </message>
    <message>
        <source>Redo the step undone last (Ctrl+Shift+Z, Ctrl+Y)</source>
        <translation>Rétablir la dernière étape annulée (Ctrl+Maj+Z, Ctrl+Y)</translation>
    </message>
    <message>
        <source>Load a picture (Ctrl+O)
or drop one here</source>
        <translation>Chargez une image (Ctrl+O)
ou déposez-la ici</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Charger</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Réinitialiser</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Resizing to %1 × %2…</source>
        <translation>Redimensionnement à %1 × %2…</translation>
    </message>
    <message>
        <source>removing the object: %1 of at least %2 seams</source>
        <translation>retrait de l’objet&#xa0;: %1 sur au moins %2 coutures</translation>
    </message>
    <message>
        <source>carving: %1 of %2 seams</source>
        <translation>retrait des coutures&#xa0;: %1 sur %2</translation>
    </message>
</context>
<context>
    <name>TOpenImageEnDialog</name>
    <message>
        <source>All pictures (%1)</source>
        <translation>Toutes les images (%1)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>No preview</source>
        <translation>Pas d’aperçu</translation>
    </message>
    <message>
        <source>Open picture</source>
        <translation>Ouvrir une image</translation>
    </message>
</context>
<context>
    <name>TResizeDialog</name>
    <message>
        <source> px</source>
        <translation> px</translation>
    </message>
    <message>
        <source>&amp;Keep the proportions</source>
        <translation>&amp;Conserver les proportions</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>Redimensionner</translation>
    </message>
    <message>
        <source>&amp;Width:</source>
        <translation>&amp;Largeur&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;Height:</source>
        <translation>&amp;Hauteur&#xa0;:</translation>
    </message>
    <message>
        <source>The width and the height are each at least 1 pixel.</source>
        <translation>La largeur et la hauteur valent chacune au moins 1 pixel.</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%L1&#xa0;%</translation>
    </message>
    <message>
        <source>&amp;Method:</source>
        <translation>&amp;Méthode&#xa0;:</translation>
    </message>
</context>
<context>
    <name>TSaveImageEnDialog</name>
    <message>
        <source>Save picture</source>
        <translation>Enregistrer l’image</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 existe déjà.
Voulez-vous le remplacer&#xa0;?</translation>
    </message>
</context>
<context>
    <name>TStatusLine</name>
    <message>
        <source>Loading %1…</source>
        <translation>Chargement de %1…</translation>
    </message>
    <message>
        <source>Saved %1 (%2 x %3)</source>
        <translation>%1 enregistré (%2 × %3)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds a single picture: only the first of %2 frames was written</source>
        <translation>«&#xa0;%1&#xa0;» ne contient qu’une seule image&#xa0;: seule la première des %2 images a été écrite</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds no transparency: it was flattened onto white</source>
        <translation>«&#xa0;%1&#xa0;» ne gère pas la transparence&#xa0;: elle a été aplatie sur fond blanc</translation>
    </message>
    <message>
        <source>: </source>
        <translation>&#xa0;: </translation>
    </message>
    <message>
        <source>; </source>
        <translation>&#xa0;; </translation>
    </message>
    <message>
        <source>%1 pixels</source>
        <translation>%1 pixels</translation>
    </message>
    <message>
        <source>%1 and %2 removed</source>
        <translation>%1 et %2 retirées</translation>
    </message>
    <message numerus="yes">
        <source>%n column(s)</source>
        <translation>
            <numerusform>%n colonne</numerusform>
            <numerusform>%n colonnes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n row(s)</source>
        <translation>
            <numerusform>%n ligne</numerusform>
            <numerusform>%n lignes</numerusform>
        </translation>
    </message>
    <message>
        <source>frame %1 of %2</source>
        <translation>image %1 sur %2</translation>
    </message>
    <message>
        <source>%1 of %2 columns</source>
        <translation>%1 colonnes sur %2</translation>
    </message>
    <message>
        <source>%1 of %2 rows</source>
        <translation>%1 lignes sur %2</translation>
    </message>
    <message>
        <source>carving: %1</source>
        <translation>en cours&#xa0;: %1</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%L1&#xa0;%</translation>
    </message>
    <message>
        <source>zoom %1</source>
        <translation>zoom %1</translation>
    </message>
</context>
<context>
    <name>TViewTools</name>
    <message>
        <source>Compare: show the picture as loaded (or hold \)</source>
        <translation>Comparer&#xa0;: afficher l’image telle qu’elle a été chargée (ou maintenir \ enfoncée)</translation>
    </message>
    <message>
        <source>Show seams: the next seams each slider would take, in red</source>
        <translation>Afficher les coutures&#xa0;: les prochaines coutures que chaque curseur retirerait, en rouge</translation>
    </message>
</context>
<context>
    <name>ToolPanel</name>
    <message>
        <source>Protect</source>
        <translation>Garder</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Clear marks</source>
        <translation>Effacer marques</translation>
    </message>
    <message>
        <source>Remove object</source>
        <translation>Retirer l’objet</translation>
    </message>
    <message>
        <source>Protect faces</source>
        <translation>Protéger visages</translation>
    </message>
    <message>
        <source>Paint what the seams must keep (left button), erase (right button); the wheel sizes the brush</source>
        <translation>Peindre ce que les coutures doivent garder (bouton gauche), effacer (bouton droit)&#xa0;; la molette règle la taille du pinceau</translation>
    </message>
    <message>
        <source>Paint what the seams should take away (left button), erase (right button); the wheel sizes the brush</source>
        <translation>Peindre ce que les coutures doivent retirer (bouton gauche), effacer (bouton droit)&#xa0;; la molette règle la taille du pinceau</translation>
    </message>
    <message>
        <source>Carve until nothing marked for removal is left</source>
        <translation>Retirer des coutures jusqu’à ce qu’il ne reste rien de marqué pour être retiré</translation>
    </message>
    <message>
        <source>Mark the faces found in the picture as protected</source>
        <translation>Marquer comme protégés les visages trouvés dans l’image</translation>
    </message>
    <message>
        <source>Resize…: a width and height in pixels, smaller or larger (Ctrl+E)</source>
        <translation>Redimensionner…&#xa0;: une largeur et une hauteur en pixels, plus petites ou plus grandes (Ctrl+E)</translation>
    </message>
    <message>
        <source>Forward energy: the seams break fewer edges (off: gradient energy); the seams taken so far are carved again</source>
        <translation>Énergie avant&#xa0;: les coutures coupent moins de contours (désactivée&#xa0;: énergie du gradient)&#xa0;; les coutures déjà retirées sont recalculées</translation>
    </message>
    <message>
        <source>Keep size: once &quot;Remove object&quot; has taken the object out, seams are put back to the size before it</source>
        <translation>Conserver la taille&#xa0;: une fois l’objet retiré par «&#xa0;Retirer l’objet&#xa0;», des coutures sont rajoutées jusqu’à la taille d’avant</translation>
    </message>
</context>
<context>
    <name>WindowKeys</name>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Load a picture (or drop one onto the window)</source>
        <translation>Charger une image (ou en déposer une sur la fenêtre)</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Reset: the picture as loaded</source>
        <translation>Réinitialiser&#xa0;: l’image telle qu’elle a été chargée</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save the picture as it is now</source>
        <translation>Enregistrer l’image telle qu’elle est maintenant</translation>
    </message>
    <message>
        <source>Ctrl+E</source>
        <translation>Ctrl+E</translation>
    </message>
    <message>
        <source>Resize: a width and height in pixels, smaller or larger (Enter applies)</source>
        <translation>Redimensionner&#xa0;: une largeur et une hauteur en pixels, plus petites ou plus grandes (Entrée pour appliquer)</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Ctrl+Shift+Z, Ctrl+Y</source>
        <translation>Ctrl+Maj+Z, Ctrl+Y</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Arrows, Page Up, Page Down, End</source>
        <translation>Flèches, Page préc., Page suiv., Fin</translation>
    </message>
    <message>
        <source>Move the slider that has the focus (Tab moves it on)</source>
        <translation>Déplacer le curseur qui a le focus (Tab passe au suivant)</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Échap</translation>
    </message>
    <message>
        <source>Stop a long request after the seam under way, or a resize</source>
        <translation>Arrêter une longue opération après la couture en cours, ou un redimensionnement</translation>
    </message>
    <message>
        <source>Ctrl+wheel</source>
        <translation>Ctrl+molette</translation>
    </message>
    <message>
        <source>Zoom at the pointer</source>
        <translation>Zoomer sous le pointeur</translation>
    </message>
    <message>
        <source>Ctrl+0</source>
        <translation>Ctrl+0</translation>
    </message>
    <message>
        <source>Fit the picture into the view</source>
        <translation>Ajuster l’image à la vue</translation>
    </message>
    <message>
        <source>Ctrl+1</source>
        <translation>Ctrl+1</translation>
    </message>
    <message>
        <source>Show the picture at 100 %</source>
        <translation>Afficher l’image à 100&#xa0;%</translation>
    </message>
    <message>
        <source>Wheel, Shift+wheel</source>
        <translation>Molette, Maj+molette</translation>
    </message>
    <message>
        <source>Scroll a zoomed picture, or the scroll bars</source>
        <translation>Faire défiler une image zoomée, ou les barres de défilement</translation>
    </message>
    <message>
        <source>\ (held)</source>
        <translation>\ (maintenue)</translation>
    </message>
    <message>
        <source>Show the picture as loaded, to compare</source>
        <translation>Afficher l’image telle qu’elle a été chargée, pour comparer</translation>
    </message>
    <message>
        <source>. and ,</source>
        <translation>. et ,</translation>
    </message>
    <message>
        <source>An animation&apos;s next frame, and the one before</source>
        <translation>L’image suivante d’une animation, et la précédente</translation>
    </message>
    <message>
        <source>Protect, Remove</source>
        <translation>Garder, Retirer</translation>
    </message>
    <message>
        <source>Left button paints the brush&apos;s mark, right button erases, the wheel sizes the brush</source>
        <translation>Le bouton gauche peint la marque du pinceau, le bouton droit efface, la molette règle la taille du pinceau</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>This list</source>
        <translation>Cette liste</translation>
    </message>
</context>
</TS>
