// Every framework picture, each a component named after it; the image providers find them by name.
object BrixImageSource: TBrixImageSource
  Caption = 'BrixImageSource'
  ClientWidth = 320
  ClientHeight = 240
  object nFirst: TImage
    Picture.ResourceName = 'nFirst'
  end
  object Precedent: TImage
    Picture.ResourceName = 'Precedent'
  end
  object Urmator: TImage
    Picture.ResourceName = 'Urmator'
  end
  object nLast: TImage
    Picture.ResourceName = 'nLast'
  end
  object Add: TImage
    Picture.ResourceName = 'Add'
  end
  object Delete: TImage
    Picture.ResourceName = 'Delete'
  end
  object Jurnal: TImage
    Picture.ResourceName = 'Jurnal'
  end
  object Vizual: TImage
    Picture.ResourceName = 'Vizual'
  end
  object Print: TImage
    Picture.ResourceName = 'Print'
  end
  object OK: TImage
    Picture.ResourceName = 'OK'
  end
  object Cancel: TImage
    Picture.ResourceName = 'Cancel'
  end
  object Help: TImage
    Picture.ResourceName = 'Help'
  end
  object EmptyBitmap: TImage
    Picture.ResourceName = 'EmptyBitmap'
  end
  object Nu: TImage
    Picture.ResourceName = 'Nu'
  end
  object Exit: TImage
    Picture.ResourceName = 'Exit'
  end
  object Retry: TImage
    Picture.ResourceName = 'Retry'
  end
  object Buget: TImage
    Picture.ResourceName = 'Buget'
  end
  object Edit: TImage
    Picture.ResourceName = 'Edit'
  end
  object Analitic: TImage
    Picture.ResourceName = 'Analitic'
  end
  object Detalii: TImage
    Picture.ResourceName = 'Detalii'
  end
  object Dravol: TImage
    Picture.ResourceName = 'Dravol'
  end
  object Save: TImage
    Picture.ResourceName = 'Save'
  end
  object Plus: TImage
    Picture.ResourceName = 'Plus'
  end
  object BUnelte: TImage
    Picture.ResourceName = 'BUnelte'
  end
  object Config: TImage
    Picture.ResourceName = 'Config'
  end
  object Stoc: TImage
    Picture.ResourceName = 'Stoc'
  end
  object Sold: TImage
    Picture.ResourceName = 'Sold'
  end
  object BIntr: TImage
    Picture.ResourceName = 'BIntr'
  end
  object BSediu: TImage
    Picture.ResourceName = 'BSediu'
  end
  object BIes: TImage
    Picture.ResourceName = 'BIes'
  end
  object BBani: TImage
    Picture.ResourceName = 'BBani'
  end
  object Mail: TImage
    Picture.ResourceName = 'Mail'
  end
  object BigExit: TImage
    Picture.ResourceName = 'BigExit'
  end
  object PlusAdd: TImage
    Picture.ResourceName = 'PlusAdd'
  end
  object MinusDel: TImage
    Picture.ResourceName = 'MinusDel'
  end
  object FirstPag: TImage
    Picture.ResourceName = 'FirstPag'
  end
  object LastPag: TImage
    Picture.ResourceName = 'LastPag'
  end
  object PrevPag: TImage
    Picture.ResourceName = 'PrevPag'
  end
  object NextPag: TImage
    Picture.ResourceName = 'NextPag'
  end
  object nPrev: TImage
    Picture.ResourceName = 'nPrev'
  end
  object nNext: TImage
    Picture.ResourceName = 'nNext'
  end
  object Find: TImage
    Picture.ResourceName = 'Find'
  end
  object FindNext: TImage
    Picture.ResourceName = 'FindNext'
  end
  object Grafic: TImage
    Picture.ResourceName = 'Grafic'
  end
  object SaveAs: TImage
    Picture.ResourceName = 'SaveAs'
  end
  object AddMic: TImage
    Picture.ResourceName = 'AddMic'
  end
  object DetaliiMic: TImage
    Picture.ResourceName = 'DetaliiMic'
  end
  object DeleteMic: TImage
    Picture.ResourceName = 'DeleteMic'
  end
  object Foaie: TImage
    Picture.ResourceName = 'Foaie'
  end
  object Split: TImage
    Picture.ResourceName = 'Split'
  end
  object Ceas: TImage
    Picture.ResourceName = 'Ceas'
  end
  object BlueClose: TImage
    Picture.ResourceName = 'BlueClose'
  end
  object BlueSearch: TImage
    Picture.ResourceName = 'BlueSearch'
  end
  object BlueAdd: TImage
    Picture.ResourceName = 'BlueAdd'
  end
  object BlueDetalii: TImage
    Picture.ResourceName = 'BlueDetalii'
  end
  object BlueEkiv: TImage
    Picture.ResourceName = 'BlueEkiv'
  end
  object BlueInfo: TImage
    Picture.ResourceName = 'BlueInfo'
  end
  object SagLeft: TImage
    Picture.ResourceName = 'SagLeft'
  end
  object SagRight: TImage
    Picture.ResourceName = 'SagRight'
  end
  object SagDown: TImage
    Picture.ResourceName = 'SagDown'
  end
  object SagUp: TImage
    Picture.ResourceName = 'SagUp'
  end
  object CodBare: TImage
    Picture.ResourceName = 'CodBare'
  end
  object Balanta: TImage
    Picture.ResourceName = 'Balanta'
  end
  object Guys: TImage
    Picture.ResourceName = 'Guys'
  end
  object Semafor: TImage
    Picture.ResourceName = 'Semafor'
  end
  object Lupa: TImage
    Picture.ResourceName = 'Lupa'
  end
  object DiskIn: TImage
    Picture.ResourceName = 'DiskIn'
  end
  object DiskOut: TImage
    Picture.ResourceName = 'DiskOut'
  end
  object DocStar: TImage
    Picture.ResourceName = 'DocStar'
  end
  object Certif: TImage
    Picture.ResourceName = 'Certif'
  end
  object Contract: TImage
    Picture.ResourceName = 'Contract'
  end
  object DocIn: TImage
    Picture.ResourceName = 'DocIn'
  end
  object Suport: TImage
    Picture.ResourceName = 'Suport'
  end
  object Subunit: TImage
    Picture.ResourceName = 'Subunit'
  end
  object FileIn: TImage
    Picture.ResourceName = 'FileIn'
  end
  object FileOut: TImage
    Picture.ResourceName = 'FileOut'
  end
  object Clasif: TImage
    Picture.ResourceName = 'Clasif'
  end
  object FilesBlue: TImage
    Picture.ResourceName = 'FilesBlue'
  end
  object Tools: TImage
    Picture.ResourceName = 'Tools'
  end
  object Angrenaj: TImage
    Picture.ResourceName = 'Angrenaj'
  end
  object Blocaj: TImage
    Picture.ResourceName = 'Blocaj'
  end
  object Keie: TImage
    Picture.ResourceName = 'Keie'
  end
  object Steag: TImage
    Picture.ResourceName = 'Steag'
  end
  object Blitz: TImage
    Picture.ResourceName = 'Blitz'
  end
  object Clock: TImage
    Picture.ResourceName = 'Clock'
  end
  object Dosare: TImage
    Picture.ResourceName = 'Dosare'
  end
  object Expert: TImage
    Picture.ResourceName = 'Expert'
  end
  object Rubic: TImage
    Picture.ResourceName = 'Rubic'
  end
  object BluePlay: TImage
    Picture.ResourceName = 'BluePlay'
  end
  object BlueRec: TImage
    Picture.ResourceName = 'BlueRec'
  end
  object Constante: TImage
    Picture.ResourceName = 'Constante'
  end
  object MainExitImg: TImage
    Picture.ResourceName = 'MainExitImg'
  end
  object ExitMic: TImage
    Picture.ResourceName = 'ExitMic'
  end
  object Permis: TImage
    Picture.ResourceName = 'Permis'
  end
  object Interzis: TImage
    Picture.ResourceName = 'Interzis'
  end
  object Surub: TImage
    Picture.ResourceName = 'Surub'
  end
  object Linii: TImage
    Picture.ResourceName = 'Linii'
  end
  object Check: TImage
    Picture.ResourceName = 'Check'
  end
  object Radio: TImage
    Picture.ResourceName = 'Radio'
  end
  object Anulat: TImage
    Picture.ResourceName = 'Anulat'
  end
  object GrupX: TImage
    Picture.ResourceName = 'GrupX'
  end
  object Grup0: TImage
    Picture.ResourceName = 'Grup0'
  end
  object Crescator: TImage
    Picture.ResourceName = 'Crescator'
  end
  object Descrescator: TImage
    Picture.ResourceName = 'Descrescator'
  end
  object ToolbVert: TImage
    Picture.ResourceName = 'ToolbVert'
  end
  object ToolbOriz: TImage
    Picture.ResourceName = 'ToolbOriz'
  end
  object EscapeImg: TImage
    Picture.ResourceName = 'EscapeImg'
  end
  object SCLogo: TImage
    Picture.ResourceName = 'SCLogo'
  end
  object Pag: TImage
    Picture.ResourceName = 'Pag'
  end
  object GridSortDown: TImage
    Picture.ResourceName = 'GridSortDown'
  end
  object GridSortUp: TImage
    Picture.ResourceName = 'GridSortUp'
  end
  object GridSortUpDown: TImage
    Picture.ResourceName = 'GridSortUpDown'
  end
  object Operat: TImage
    Picture.ResourceName = 'Operat'
  end
  object Hand: TImage
    Picture.ResourceName = 'Hand'
  end
  object Blocat: TImage
    Picture.ResourceName = 'Blocat'
  end
  object Selector: TImage
    Picture.ResourceName = 'Selector'
  end
  object Warning: TImage
    Picture.ResourceName = 'Warning'
  end
  object Error: TImage
    Picture.ResourceName = 'Error'
  end
  object Information: TImage
    Picture.ResourceName = 'Information'
  end
  object Confirmation: TImage
    Picture.ResourceName = 'Confirmation'
  end
  object HatchB: TImage
    Picture.ResourceName = 'HatchB'
  end
  object ButtonFace: TImage
    Picture.ResourceName = 'ButtonFace'
  end
  object SpeedFace: TImage
    Picture.ResourceName = 'SpeedFace'
  end
  object LookupFace: TImage
    Picture.ResourceName = 'LookupFace'
  end
  object IconFace: TImage
    Picture.ResourceName = 'IconFace'
  end
  object Mijloc: TImage
    Picture.ResourceName = 'Mijloc'
  end
  object Hartie: TImage
    Picture.ResourceName = 'Hartie'
  end
  object StopModi: TImage
    Picture.ResourceName = 'StopModi'
  end
  object ImageListe: TImage
    Picture.ResourceName = 'ImageListe'
  end
  object XImageListe: TImage
  end
  object ImageDate: TImage
    Picture.ResourceName = 'ImageDate'
  end
  object XImageDate: TImage
  end
  object TabCtrlFace: TImage
    Picture.ResourceName = 'TabCtrlFace'
  end
  object MenuTabCtrlFace: TImage
    Picture.ResourceName = 'MenuTabCtrlFace'
  end
  object MenuTabCtrlFaceL: TImage
    Picture.ResourceName = 'MenuTabCtrlFaceL'
  end
  object SiglaDravoliskImg: TImage
    Picture.ResourceName = 'SiglaDravoliskImg'
  end
  object SiglaDravolisk2Img: TImage
    Picture.ResourceName = 'SiglaDravolisk2Img'
  end
  object LookupFaceLight: TImage
    Picture.ResourceName = 'LookupFaceLight'
  end
  object MainTitleBarSliceE: TImage
    Picture.ResourceName = 'MainTitleBarSliceE'
  end
  object MainTitleBarSliceD: TImage
    Picture.ResourceName = 'MainTitleBarSliceD'
  end
  object TitleBarSliceE: TImage
    Picture.ResourceName = 'TitleBarSliceE'
  end
  object TitleBarSliceD: TImage
    Picture.ResourceName = 'TitleBarSliceD'
  end
  object ImageService: TImage
    Picture.ResourceName = 'ImageService'
  end
  object XImageService: TImage
  end
  object NewTask: TImage
    Picture.ResourceName = 'NewTask'
  end
  object NoFilter: TImage
    Picture.ResourceName = 'NoFilter'
  end
  object Compuse: TImage
    Picture.ResourceName = 'Compuse'
  end
  object Serii: TImage
    Picture.ResourceName = 'Serii'
  end
  object Info: TImage
    Picture.ResourceName = 'Info'
  end
  object NewMsg: TImage
    Picture.ResourceName = 'NewMsg'
  end
  object Adaugare: TImage
    Picture.ResourceName = 'Adaugare'
  end
  object LeftHandImglist: TImageList
    Height = 32
    Width = 32
    ResourceName = 'LeftHandImglist'
  end
  object BulineImgList: TImageList
    Height = 16
    Width = 16
    ResourceName = 'BulineImgList'
  end
  object MenuTabCtrlFace120: TImage
    Picture.ResourceName = 'MenuTabCtrlFace120'
  end
  object MenuTabCtrlFace120L: TImage
    Picture.ResourceName = 'MenuTabCtrlFace120L'
  end
  object ButtonFace120: TImage
    Picture.ResourceName = 'ButtonFace120'
  end
  object TabCtrlFace120: TImage
    Picture.ResourceName = 'TabCtrlFace120'
  end
  object TouchGreen: TImage
    Picture.ResourceName = 'TouchGreen'
  end
  object TouchOrange: TImage
    Picture.ResourceName = 'TouchOrange'
  end
  object TouchPerl: TImage
    Picture.ResourceName = 'TouchPerl'
  end
  object TouchPerlW: TImage
    Picture.ResourceName = 'TouchPerlW'
  end
  object TouchPerlH: TImage
    Picture.ResourceName = 'TouchPerlH'
  end
  object TouchBLUE: TImage
    Picture.ResourceName = 'TouchBLUE'
  end
  object TouchPink: TImage
    Picture.ResourceName = 'TouchPink'
  end
  object TOUCHRED: TImage
    Picture.ResourceName = 'TOUCHRED'
  end
end
